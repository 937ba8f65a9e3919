#pragma once

#include <QString>

namespace olvarin::recordingFiles {

// Names of the recordings in the private temporary folder: a dictation's
// "olvarin-<UUID>.wav", and the warm-up "olvarin-warmup-<UUID>.wav" that
// only opens the input and is deleted at once.
QString newRecordingPath(const QString& temporaryFolder);
QString newWarmUpPath(const QString& temporaryFolder);

// Removes every recording and warm-up file a run that ended abruptly left
// in the folder. Only for a single running instance: it would take the
// files of another one. Other files are left alone; failures are ignored.
void sweepLeftovers(const QString& temporaryFolder);

} // namespace olvarin::recordingFiles
