/*
 * Reads files whose size must stay within a limit. Opening checks the type and size on the
 * descriptor that is later read, so replacing the path in between changes nothing. The size is
 * enforced again while reading, because the file may grow after it was opened. A missing file is
 * an empty optional, and every other failure is a FileReadError naming the path.
 */
#include "BoundedFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace olvarin {

namespace {
[[noreturn]] void fail(const QString& path, const char* what)
{
    throw FileReadError((path + QStringLiteral(": ")).toStdString() + what);
}

[[noreturn]] void failWithErrno(const QString& path)
{
    fail(path, std::strerror(errno));
}

QByteArray tooLarge(qint64 limit)
{
    return "larger than " + QByteArray::number(limit) + " bytes";
}
} // namespace

std::optional<BoundedFile> BoundedFile::open(const QString& path, qint64 limit)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait. O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs
    // started later.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A file where a folder of the path should be: nothing is there either.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        failWithErrno(path);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // close may change errno, so the reason is saved around it.
        const int error = errno;
        ::close(fd);
        errno = error;
        failWithErrno(path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(path, "not a regular file");
    }
    if (info.st_size > limit) {
        ::close(fd);
        fail(path, tooLarge(limit).constData());
    }
    return BoundedFile(fd, info.st_size, limit, path);
}

BoundedFile::BoundedFile(int fd, qint64 size, qint64 limit, QString path)
    : m_fd(fd), m_size(size), m_limit(limit), m_path(std::move(path))
{
}

// The source is left with -1, which its destructor skips, so the descriptor is closed once.
BoundedFile::BoundedFile(BoundedFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_limit(other.m_limit),
      m_path(std::move(other.m_path))
{
}

BoundedFile::~BoundedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void BoundedFile::readInto(QByteArray& buffer)
{
    const qsizetype start = buffer.size();
    // One byte beyond the limit tells a file that grew past it.
    const qint64 wanted = m_limit + 1;
    // With a limit of 4096, at most 4097 bytes are read. A 100-byte file gives 100, then 0, and is
    // done; one that has grown to 5000 fills all 4097, which ends the loop and fails below.
    qint64 total = 0;
    buffer.reserve(start + qsizetype(std::min(m_size + 1, wanted)));
    while (total < wanted) {
        const qint64 chunk =
            std::min<qint64>(std::max<qint64>(buffer.capacity() - buffer.size(), 64 << 10), wanted - total);
        const qsizetype at = buffer.size();
        buffer.resize(at + qsizetype(chunk));
        const ssize_t n = ::read(m_fd, buffer.data() + at, size_t(chunk));
        if (n < 0) {
            // The buffer was enlarged before the read, so the part that received nothing is cut
            // off again.
            buffer.resize(at);
            if (errno == EINTR)
                continue;
            const int error = errno;
            buffer.resize(start);
            errno = error;
            failWithErrno(m_path);
        }
        buffer.resize(at + qsizetype(n));
        if (n == 0)
            return;
        total += n;
    }
    // On failure the caller's buffer returns to its earlier length, without a partial file at its
    // end.
    buffer.resize(start);
    fail(m_path, tooLarge(m_limit).constData());
}

// A missing file gives nullopt, while an existing empty file gives an empty array.
std::optional<QByteArray> readBoundedFile(const QString& path, qint64 limit)
{
    std::optional<BoundedFile> file = BoundedFile::open(path, limit);
    if (!file)
        return std::nullopt;
    QByteArray bytes;
    file->readInto(bytes);
    return bytes;
}

} // namespace olvarin
