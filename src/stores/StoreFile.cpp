#include "StoreFile.h"

#include "core/BoundedFile.h"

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

std::optional<QByteArray> readStoreFile(const QString& path, qint64 limit)
{
    try {
        std::optional<BoundedFile> file = BoundedFile::open(path, limit);
        if (!file)
            return std::nullopt;
        QByteArray bytes = storeFileBuffer(file->size() + 1);
        file->readInto(bytes);
        return bytes;
    } catch (const FileReadError& failure) {
        throw StoreReadError(failure.what());
    }
}

} // namespace olvarin
