/*
 * Names, creates, reads and removes the files a speech server needs, and picks its port. The
 * functions share no state: callers build paths from temporaryFolder and the name functions and
 * pass them back in. Each open refuses a symbolic link at the end of the path and sets
 * close-on-exec, so a child gets no descriptor by accident. Failures are reported in different
 * ways: some functions throw EngineError, some return false or nullopt, and the marker and removal
 * helpers stay silent.
 */
#include "engine/EngineFiles.h"

#include "core/AppPaths.h"
#include "core/EngineError.h"
#include "core/Uuid.h"
#include "engine/EngineMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvarin::engineFiles {

QString keyFileName(const QUuid& id)
{
    return QStringLiteral("olvarin-engine-") + uuidText(id) + QStringLiteral(".key");
}

QString logFileName()
{
    return QStringLiteral("olvarin-engine.log");
}

QString markerPrefix()
{
    return QStringLiteral("olvarin-engine-server-");
}

QString markerSuffix()
{
    return QStringLiteral(".pid");
}

// Pid 4321 gives "olvarin-engine-server-4321.pid".
QString markerFileName(qint32 pid)
{
    return markerPrefix() + QString::number(pid) + markerSuffix();
}

std::optional<QString> temporaryFolder()
{
    const Result<QString> folder = appPaths::privateTemporaryFolder();
    if (!folder)
        return std::nullopt;
    return *folder;
}

bool createPrivateFile(const QString& path, const QByteArray& contents)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    // A write may take only part of the data, so the loop goes on from what was written; an
    // interrupted call is simply repeated.
    while (written < contents.size()) {
        const ssize_t step = ::write(fd, contents.constData() + written, size_t(contents.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        // A file with only part of the contents must not stay behind: the caller would find it in
        // the way at the next O_EXCL open.
        if (step <= 0) {
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            return false;
        }
        written += step;
    }
    // Some file systems report a failed write only on close, so this counts as a failure too.
    if (::close(fd) != 0) {
        ::unlink(QFile::encodeName(path).constData());
        return false;
    }
    return true;
}

void writeEmptyFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

QString emptyConfigurationFolder(const QString& temporary, const QString& name)
{
    const QString folder = temporary + QLatin1Char('/') + name;
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    // mkdir fails if anything still has this name, so success proves that the folder is new and
    // empty, whatever the two removals above did.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw EngineError(engineMessages::cannotPrepare());
    return folder;
}

void removeFile(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

FileDescriptor openEmptyLog(const QString& path)
{
    // A new file rather than the old one emptied: a server that is still
    // shutting down keeps writing into the old file, not into this one.
    const QByteArray native = QFile::encodeName(path);
    ::unlink(native.constData());
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EngineError(QStringLiteral("The file “%1” couldn’t be opened: %2.")
                              .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(std::strerror(errno))));
    return FileDescriptor(fd);
}

std::optional<QString> lastLogLine(const QString& path)
{
    constexpr qint64 tail = 4096;
    constexpr qsizetype longestLine = 300;
    // O_NONBLOCK keeps the open from hanging on a named pipe; the fstat check below then turns
    // away anything but a regular file.
    const FileDescriptor log(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!log || ::fstat(log.fd(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Only the end is read, however large the log is: 10000 bytes are read from offset 5904, a log
    // under 4096 bytes from 0.
    const qint64 from = std::max<qint64>(0, info.st_size - tail);
    QByteArray bytes(qsizetype(info.st_size - from), Qt::Uninitialized);
    const ssize_t read = ::pread(log.fd(), bytes.data(), size_t(bytes.size()), off_t(from));
    if (read <= 0)
        return std::nullopt;
    // The file may have shrunk since fstat, which would leave uninitialized bytes at the end.
    bytes.truncate(qsizetype(read));
    const QList<QByteArray> lines = bytes.split('\n');
    // Goes backwards past blank lines, such as the empty piece after a final newline.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        QString text = QString::fromUtf8(*line);
        // Terminal colours and other control characters are no text.
        text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        // The ellipsis counts towards the limit: 299 characters plus one make 300.
        if (text.size() > longestLine)
            text = text.left(longestLine - 1) + QChar(0x2026);
        return text;
    }
    return std::nullopt;
}

int freeLoopbackPort()
{
    FileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0)
        throw EngineError(engineMessages::noPort());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel choose a free port; getsockname below tells which one, in network
    // byte order.
    address.sin_port = 0;
    address.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw EngineError(engineMessages::noPort());
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        throw EngineError(engineMessages::noPort());
    return ntohs(bound.sin_port);
}

} // namespace olvarin::engineFiles
