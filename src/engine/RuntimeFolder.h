#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace olvarin {

// Where the installed application lies, for the runtime folder search.
struct Installation {
    // The application's shared resources (<prefix>/share/olvarin), when present.
    std::optional<QString> resourceFolder;
    // The folder that holds the executable.
    QString applicationFolder;

    static Installation current();
};

// The folder that holds the speech server and its model files.
namespace runtimeFolder {

// Relative to the runtime folder, checked in this order.
QStringList runtimeFiles();
QString serverPath(const QString& root);
QString modelPath(const QString& root);
QString projectorPath(const QString& root);

// Every candidate, in search order: the override, the resource folder's
// "LocalEngine", then ".local" in the application's folder and its next six
// ancestors.
QStringList candidates(const std::optional<QString>& rootOverride, const Installation& installation);

// True when the folder, every runtime file and the folders that hold them
// belong to this user or root and nobody else may write to them, so no other
// user can slip in a program for us to run or a model for it to load.
bool isSafeToRunFrom(const QString& root);

// The first candidate that holds every runtime file and is safe to run from.
std::optional<QString> find(const std::optional<QString>& rootOverride, const Installation& installation);

// The first candidate that holds every runtime file but is not safe to run
// from: what to tell the user when find() has nothing.
std::optional<QString> findUnsafe(const std::optional<QString>& rootOverride,
                                  const Installation& installation);

} // namespace runtimeFolder
} // namespace olvarin
