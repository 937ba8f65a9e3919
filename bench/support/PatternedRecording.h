#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace olvarin::bench {

// A WAV file in the recording format, seconds long, of patterned samples the
// speech server never sees as silence; salt shifts the pattern, so files
// with another salt differ.
QByteArray patternedRecording(int seconds, quint32 salt = 0);

} // namespace olvarin::bench
