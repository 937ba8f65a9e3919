/*
 * Locates the folder with the server and its model files. candidates() lists the places in order,
 * and find() returns the first that is complete and passes the ownership and permission checks.
 * findUnsafe() walks the same list for a complete folder that failed those checks. Nothing is
 * cached, so each call looks at the disk again.
 */
#include "engine/RuntimeFolder.h"

#include "engine/EngineLogging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace olvarin {

Installation Installation::current()
{
    Installation installation;
    installation.applicationFolder = QCoreApplication::applicationDirPath();
    const QFileInfo resources(installation.applicationFolder + QStringLiteral("/../share/olvarin"));
    if (resources.isDir())
        installation.resourceFolder = resources.absoluteFilePath();
    return installation;
}

namespace runtimeFolder {

namespace {

QString join(const QString& folder, const QString& relative)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + relative);
}

QString parentOf(const QString& folder)
{
    // "/opt/app/" becomes "/opt/app" and gives "/opt"; "/opt" has its only slash at 0 and gives
    // "/", as does "/" itself.
    const QString clean = QDir::cleanPath(folder);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

bool isOwnedAndClosed(const QString& path)
{
    struct stat info {};
    // stat() follows links and fails on an empty path, so a missing file, whose canonical path is
    // empty, is refused here.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    const bool trustedOwner = info.st_uid == ::getuid() || info.st_uid == 0;
    // Mode 0755 passes; 0775 is refused for its group write bit.
    return trustedOwner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool holdsEveryFile(const QString& root)
{
    for (const QString& file : runtimeFiles()) {
        if (!QFileInfo::exists(join(root, file)))
            return false;
    }
    return true;
}

} // namespace

QStringList runtimeFiles()
{
    // The path functions below pick entries by position, so a change of order here must be matched
    // there.
    return {QStringLiteral("llama/llama-server"), QStringLiteral("qir/Qir-0.6B-Q8_0.gguf"),
            QStringLiteral("qir/mmproj-Qir-0.6B-Q8_0.gguf")};
}

QString serverPath(const QString& root)
{
    return join(root, runtimeFiles().at(0));
}

QString modelPath(const QString& root)
{
    return join(root, runtimeFiles().at(1));
}

QString projectorPath(const QString& root)
{
    return join(root, runtimeFiles().at(2));
}

QStringList candidates(const std::optional<QString>& rootOverride, const Installation& installation)
{
    QStringList result;
    if (rootOverride)
        result.append(*rootOverride);
    if (installation.resourceFolder)
        result.append(join(*installation.resourceFolder, QStringLiteral("LocalEngine")));
    QString base = installation.applicationFolder;
    // Near the root the parent stays "/", so a shallow application folder yields "/.local" more
    // than once; the repeats change no result.
    for (int level = 0; level < 7; ++level) {
        result.append(join(base, QStringLiteral(".local")));
        base = parentOf(base);
    }
    return result;
}

bool isSafeToRunFrom(const QString& root)
{
    if (!isOwnedAndClosed(QFileInfo(root).canonicalFilePath()))
        return false;
    for (const QString& file : runtimeFiles()) {
        // Where a link leads: the file that is really run or loaded.
        const QString target = QFileInfo(join(root, file)).canonicalFilePath();
        // The folder that holds the target counts too: whoever may write there can replace the
        // file without write access to the file itself.
        if (target.isEmpty() || !isOwnedAndClosed(parentOf(target)) || !isOwnedAndClosed(target))
            return false;
    }
    return true;
}

std::optional<QString> find(const std::optional<QString>& rootOverride, const Installation& installation)
{
    for (const QString& candidate : candidates(rootOverride, installation)) {
        // An incomplete candidate is passed over silently, even the override, and the search goes
        // on with the next place.
        if (!holdsEveryFile(candidate))
            continue;
        if (!isSafeToRunFrom(candidate)) {
            qCWarning(lcEngine) << "Skipping a runtime folder that others could change:" << candidate;
            continue;
        }
        return candidate;
    }
    return std::nullopt;
}

std::optional<QString> findUnsafe(const std::optional<QString>& rootOverride,
                                  const Installation& installation)
{
    for (const QString& candidate : candidates(rootOverride, installation)) {
        if (holdsEveryFile(candidate) && !isSafeToRunFrom(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace runtimeFolder
} // namespace olvarin
