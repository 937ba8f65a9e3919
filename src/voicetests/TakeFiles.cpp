/*
 * Carries out the folder and file steps of storing a take directly through POSIX calls, so that
 * modes, link handling and flushing are decided here. Each step stops at its first failure and
 * returns a sentence built by describe from errno. Nothing is rolled back: a copy or folder chain
 * that fails halfway leaves what it made for the caller to remove.
 */
#include "voicetests/TakeFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvarin::takeFiles {

namespace {

// remove() deletes files as well as empty folders. A non-zero return ends the walk and becomes the
// result of nftw.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

} // namespace

QString describe(const QString& path, const char* verb, int error)
{
    // The three values are filled in by one arg() call, so a "%2" inside a file name is not taken
    // for a placeholder.
    return QStringLiteral("The file “%1” couldn’t be %2: %3.")
        .arg(QFileInfo(path).fileName(), QString::fromLatin1(verb),
             QString::fromLocal8Bit(std::strerror(error)));
}

Result<void> makePrivateFolders(const QString& path)
{
    // Cleaning first resolves ".." and doubled slashes: "/a//b/../c" creates "/a" and "/a/c",
    // never "/a/b".
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString partial;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        partial += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(partial);
        if (::mkdir(native.constData(), 0700) == 0) {
            // The umask can take bits away from the mode given to mkdir, so it is set again.
            // Folders that already existed keep their mode.
            if (::chmod(native.constData(), 0700) != 0)
                return Failure{describe(partial, "created", errno)};
            continue;
        }
        if (errno != EEXIST)
            return Failure{describe(partial, "created", errno)};
        // stat follows links, so a link to a folder is accepted as a parent.
        struct stat info {};
        if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return Failure{describe(partial, "created", ENOTDIR)};
    }
    return {};
}

Result<void> copyPrivately(const QString& source, const QString& target)
{
    FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (!in)
        return Failure{describe(source, "opened", errno)};
    FileDescriptor out(::open(QFile::encodeName(target).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out || ::fchmod(out.fd(), 0600) != 0)
        return Failure{describe(target, "created", errno)};
    if (Result<void> copied = copyContent(in, source, out, target); !copied)
        return copied;
    // The data is flushed before the copy counts as done, and close is checked because it can
    // still report a write error.
    if (::fsync(out.fd()) != 0 || !out.close())
        return Failure{describe(target, "written", errno)};
    return {};
}

Result<void> copyContent(const FileDescriptor& source, const QString& sourcePath,
                         const FileDescriptor& target, const QString& targetPath)
{
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t read = ::read(source.fd(), piece.data(), size_t(piece.size()));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return Failure{describe(sourcePath, "read", errno)};
        if (read == 0)
            return {};
        // A write may take only part of the piece. If 1000000 of 1048576 bytes go out, the next
        // round sends the remaining 48576.
        for (ssize_t written = 0; written < read;) {
            const ssize_t step = ::write(target.fd(), piece.constData() + written, size_t(read - written));
            if (step < 0 && errno == EINTR)
                continue;
            // A write of zero bytes sets no errno, so EIO stands in as the reason.
            if (step <= 0)
                return Failure{describe(targetPath, "written", step < 0 ? errno : EIO)};
            written += step;
        }
    }
}

Result<void> removeFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return Failure{describe(path, "removed", errno)};
    // FTW_DEPTH visits the contents before their folder, which must be empty to be removed;
    // FTW_PHYS removes links themselves without entering their targets.
    if (::nftw(native.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) != 0)
        return Failure{describe(path, "removed", errno)};
    return {};
}

} // namespace olvarin::takeFiles
