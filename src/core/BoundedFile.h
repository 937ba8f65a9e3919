#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace olvarin {

// A file exists but cannot be taken as the application's own: not a regular
// file, larger than its kind ever is, or unreadable. The message is for logs.
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How much each kind of file may hold: far above anything the application
// writes, far below what would exhaust memory.
namespace fileLimits {
inline constexpr qint64 token = 4 << 10;
inline constexpr qint64 settings = 1 << 20;
inline constexpr qint64 journal = 64 << 10;
inline constexpr qint64 textEntry = 64 << 10;
// One voice-test take's record, every result and pair included.
inline constexpr qint64 testRecord = 1 << 20;
// The personal dictionary: tens of thousands of words with their heard forms.
inline constexpr qint64 dictionary = 8 << 20;
// The sharing ledger: 2000 links of at most a few hundred bytes each.
inline constexpr qint64 ledger = 1 << 20;
inline constexpr qint64 recording = 64 << 20;
inline constexpr qint64 store = qint64(512) << 20;
} // namespace fileLimits

// A regular file opened for reading without blocking (a FIFO or a device in
// its place is refused, never waited on), read up to a limit.
class BoundedFile {
public:
    // nullopt when nothing exists at path. Throws FileReadError when
    // something exists that is not a readable regular file of at most limit
    // bytes.
    static std::optional<BoundedFile> open(const QString& path, qint64 limit);

    BoundedFile(BoundedFile&& other) noexcept;
    BoundedFile& operator=(BoundedFile&&) = delete;
    ~BoundedFile();

    // The size when the file was opened.
    qint64 size() const { return m_size; }
    // Appends the whole file to buffer; throws FileReadError when it cannot
    // be read or has grown past the limit.
    void readInto(QByteArray& buffer);

private:
    BoundedFile(int fd, qint64 size, qint64 limit, QString path);

    int m_fd;
    qint64 m_size;
    qint64 m_limit;
    QString m_path;
};

// The whole file, as BoundedFile reads it.
std::optional<QByteArray> readBoundedFile(const QString& path, qint64 limit);

} // namespace olvarin
