/*
 * Finds the application's data folder and prepares folders that are closed to other users. Stored
 * data goes below the XDG data home, with missing parents made on the way. Temporary files get a
 * folder that is chosen from the environment, created if needed and then checked before its path
 * is handed out. Failures come back as a Result, except through requirePrivateTemporaryFolder(),
 * which turns them into an exception.
 */
#include "AppPaths.h"

#include "EngineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvarin::appPaths {

QString applicationFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Olvarin");
}

Result<void> makePrivateFolders(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir().absoluteFilePath(path));
    struct stat info {};
    // stat follows symbolic links, so a link that leads to a folder counts as an existing folder.
    if (::stat(QFile::encodeName(absolute).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return {};
        return Failure{QStringLiteral("%1 is not a folder").arg(absolute)};
    }
    const QString parent = QFileInfo(absolute).absolutePath();
    // The root is its own parent, which ends the recursion. For /a/b/c with only /a present, the
    // calls go up to /a and then create /a/b and /a/b/c.
    if (parent != absolute) {
        if (Result<void> above = makePrivateFolders(parent); !above)
            return above;
    }
    // EEXIST is accepted because another process may create the same folder after the stat above.
    if (::mkdir(QFile::encodeName(absolute).constData(), 0700) != 0 && errno != EEXIST)
        return Failure{QStringLiteral("Could not create the folder %1: %2")
                           .arg(absolute, QString::fromLocal8Bit(std::strerror(errno)))};
    return {};
}

namespace {
QString chooseTemporaryFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (!runtime.isEmpty() && ::stat(runtime.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid())
        return QFile::decodeName(runtime) + QStringLiteral("/olvarin");
    QByteArray base = qgetenv("TMPDIR");
    if (base.isEmpty())
        base = "/tmp";
    // The user id keeps users who share /tmp apart: user 1000 gets /tmp/olvarin-1000.
    return QFile::decodeName(base) + QStringLiteral("/olvarin-%1").arg(::getuid());
}
} // namespace

Result<QString> privateTemporaryFolder()
{
    const QString folder = chooseTemporaryFolder();
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return Failure{QStringLiteral("Could not create the temporary folder: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link fails the folder test. The permission
    // bits must be exactly 0700, so an existing folder with 0750 is refused, not repaired.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 0777) != 0700)
        return Failure{QStringLiteral("The temporary folder %1 is not private.").arg(folder)};
    return folder;
}

QString requirePrivateTemporaryFolder()
{
    const Result<QString> folder = privateTemporaryFolder();
    if (!folder)
        throw EngineError(folder.error());
    return *folder;
}

} // namespace olvarin::appPaths
