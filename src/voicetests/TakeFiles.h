#pragma once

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

// Removes a folder and everything in it; nullopt on success.
std::optional<QString> removeFolder(const QString& path);

QString describe(const QString& path, const char* verb, int error);

} // namespace olvarin::takeFiles
