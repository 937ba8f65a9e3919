#pragma once

#include "core/FileDescriptor.h"
#include "core/Result.h"

#include <QString>

// File steps of the test store that the standard library has no owner-only
// form of. Each returns the system's reason on failure.
namespace olvarin::takeFiles {

// Creates the folder and every missing parent with mode 0700, whatever the
// process's umask.
Result<void> makePrivateFolders(const QString& path);

// Copies source to a new file target (mode 0600), never replacing or
// following an existing entry.
Result<void> copyPrivately(const QString& source, const QString& target);

// Copies everything from source into target, both open, from where each
// stands. The paths name the files in the reason.
Result<void> copyContent(const FileDescriptor& source, const QString& sourcePath,
                         const FileDescriptor& target, const QString& targetPath);

// Removes a folder and everything in it.
Result<void> removeFolder(const QString& path);

QString describe(const QString& path, const char* verb, int error);

} // namespace olvarin::takeFiles
