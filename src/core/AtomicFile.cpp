/*
 * Replaces files so that a reader finds either the old content or the complete new content. A
 * write goes to a uniquely named neighbour of the target, is flushed to disk and takes the
 * target's place by a rename. Each failure before that removes the neighbour and leaves the target
 * alone. A process that dies midway leaves the neighbour behind, and the cleanup recognises it by
 * its name, so the naming pattern in both functions must stay the same.
 */
#include "AtomicFile.h"

#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvarin {

namespace {
constexpr qsizetype uniqueSuffix = 6; // mkstemp's XXXXXX

// ".history.json.a1B2c3", as made below.
bool isTemporaryName(const QString& name)
{
    // For ".history.json.a1B2c3", 20 characters long, this gives 13, the index of the second dot.
    // A value below 2 would leave no file name between the two dots.
    const qsizetype dot = name.size() - uniqueSuffix - 1;
    if (dot < 2 || !name.startsWith(QLatin1Char('.')) || name.at(dot) != QLatin1Char('.'))
        return false;
    // isLetterOrNumber() also accepts letters of other scripts, hence the ASCII test beside it.
    return std::all_of(name.end() - uniqueSuffix, name.end(),
                       [](QChar c) { return c.unicode() < 0x80 && (c.isLetterOrNumber()); });
}

QString systemError(const QString& what)
{
    // Reads errno, so it has to run before any other call that could change it.
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// The end of a chain of symbolic links (the path itself when it is none),
// existing or not. Too long a chain is left for the rename to refuse.
QString followLinks(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return current;
}
} // namespace

Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    // A rename onto a symbolic link would replace the link itself, so the end of the chain is the
    // target from here on.
    const QFileInfo target(followLinks(path));
    // A link to a device or a pipe (/dev/zero, say) is never replaced by a
    // file: that would take the device away from every other program.
    if (target.absoluteFilePath() != QFileInfo(path).absoluteFilePath() && target.exists() &&
        !target.isFile())
        return Failure{QStringLiteral("Could not replace %1: it leads to %2, which is not a regular file")
                           .arg(path, target.absoluteFilePath())};
    if (const Result<void> made = appPaths::makePrivateFolders(target.absolutePath()); !made)
        return made;

    // The temporary file shares the target's folder because a rename cannot cross file systems.
    // mkstemp overwrites the six X in this buffer, which afterwards holds the real name.
    QByteArray temporary = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") +
                                             target.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return Failure{systemError(QStringLiteral("Could not create a temporary file"))};

    const auto fail = [&](const QString& what) {
        // The message is built first, since close and unlink may overwrite errno.
        const QString message = systemError(what);
        ::close(fd);
        ::unlink(temporary.constData());
        return Result<void>(Failure{message});
    };
    if (fchmod(fd, 0600) != 0)
        return fail(QStringLiteral("Could not restrict the file"));
    // A single write may take only part of the bytes, so the loop goes on from where the last one
    // stopped and repeats a call interrupted by a signal.
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("Could not write %1").arg(path));
        }
        written += n;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (fsync(fd) != 0)
        return fail(QStringLiteral("Could not write %1").arg(path));
    // fail() is not used from here on because it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const QString message = systemError(QStringLiteral("Could not write %1").arg(path));
        ::unlink(temporary.constData());
        return Failure{message};
    }
    if (::rename(temporary.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const QString message = systemError(QStringLiteral("Could not replace %1").arg(path));
        ::unlink(temporary.constData());
        return Failure{message};
    }
    return {};
}

void removeWriteLeftovers(const QString& folder)
{
    const QByteArray base = QFile::encodeName(folder) + '/';
    // The names start with a dot, so they are listed only with QDir::Hidden.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray path = base + QFile::encodeName(name);
        struct stat info {};
        // The listing can include links to files; lstat tells them apart, and they are left in
        // place.
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.constData());
    }
}

} // namespace olvarin
