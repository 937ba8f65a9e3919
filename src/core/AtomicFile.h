#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

namespace olvarin {

// Writes the whole file through a temporary file in the same folder and a
// rename, with permissions 0600 (stored transcripts and tokens are private).
// When path is a symbolic link the file it leads to is replaced and the link
// stays, unless it leads to something other than a regular file (a device,
// a pipe, a folder), which is refused. Missing folders are made private
// (0700).
// On failure the old file is left exactly as it was and the reason is
// returned.
Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes);

// Removes the temporary files that writeFileAtomically() leaves in folder
// when the process dies in the middle of a write: the regular files named
// "." + a file's name + "." + six letters or digits. Only for a folder of
// this application's own that nothing writes to at the time (at start, in
// the one running instance). Failures are ignored.
void removeWriteLeftovers(const QString& folder);

} // namespace olvarin
