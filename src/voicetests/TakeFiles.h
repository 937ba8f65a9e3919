#pragma once

#include "core/FileDescriptor.h"

#include <QString>
#include <optional>

// File steps of the test store that the standard library has no owner-only
// form of. Each returns the system's reason on failure.
namespace olvarin::takeFiles {

// Creates the folder and every missing parent with mode 0700, whatever the
// process's umask.
std::optional<QString> makePrivateFolders(const QString& path);

// Copies source to a new file target (mode 0600), never replacing or
// following an existing entry.
std::optional<QString> copyPrivately(const QString& source, const QString& target);

// Copies everything from source into target, both open, from where each
// stands. The paths name the files in the reason.
std::optional<QString> copyContent(const FileDescriptor& source, const QString& sourcePath,
                                   const FileDescriptor& target, const QString& targetPath);

// Removes a folder and everything in it; nullopt on success.
std::optional<QString> removeFolder(const QString& path);

QString describe(const QString& path, const char* verb, int error);

} // namespace olvarin::takeFiles
