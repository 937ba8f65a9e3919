#include "StoreFile.h"

#include <QFile>
#include <QFileInfo>
#include <sys/mman.h>

namespace olvarin {

namespace {

// Below this a buffer is left to the allocator as it is.
constexpr qsizetype largeBuffer = qsizetype(4) << 20;

void preferHugePages(char* data, qsizetype size)
{
    constexpr quintptr hugePage = quintptr(2) << 20;
    const quintptr start = (quintptr(data) + hugePage - 1) & ~(hugePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(hugePage - 1);
    // Only advice: where the system has no huge pages the buffer works the same.
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

} // namespace

QByteArray storeFileBuffer(qsizetype capacity)
{
    QByteArray buffer;
    buffer.reserve(capacity);
    if (capacity >= largeBuffer)
        preferHugePages(buffer.data(), buffer.capacity());
    return buffer;
}

std::optional<QByteArray> readStoreFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (!info.isFile())
        throw StoreReadError("not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreReadError(file.errorString().toStdString());
    const qint64 expected = file.size();
    QByteArray bytes = storeFileBuffer(expected + 1);
    bytes.resize(expected);
    const qint64 read = file.read(bytes.data(), expected);
    if (read < 0)
        throw StoreReadError(file.errorString().toStdString());
    bytes.resize(read);
    // The file may have grown since its size was taken.
    if (read == expected)
        bytes += file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreReadError(file.errorString().toStdString());
    return bytes;
}

} // namespace olvarin
