#pragma once

#include "voicetests/TestRecording.h"

#include <QByteArray>

namespace olvarin::recordingFile {

// The take as its "recording.json": pretty-printed, members in ascending
// key order, absent optional fields left out. Throws JsonFormatError for a
// number JSON cannot hold (an infinite or NaN duration or time), which would
// otherwise be stored as a value no reader accepts.
QByteArray encode(const TestRecording& recording);

// Strict reader: every required member present with its type, a null
// optional member read as absent, unknown members ignored. Throws
// JsonFormatError for anything else (a malformed UUID, an unknown split, a
// member of the wrong type).
TestRecording decode(const QByteArray& bytes);

} // namespace olvarin::recordingFile
