/*
 * Hashes a file through one reused buffer, feeding each piece to SHA-256 as it is read, and turns
 * a failed open or read into an EngineError that names the file without its folder.
 */
#include "voicetests/FileHash.h"

#include "core/EngineError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace olvarin {

namespace {

constexpr qsizetype pieceSize = 1024 * 1024;

EngineError fileError(const char* verb, const QString& path, int error)
{
    return EngineError(QStringLiteral("The file “%1” couldn’t be %2: %3.")
                           .arg(QFileInfo(path).fileName(), QString::fromLatin1(verb),
                                QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

QString fileSHA256(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw fileError("opened", path, errno);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(pieceSize, Qt::Uninitialized);
    for (;;) {
        const ssize_t read = ::read(fd, piece.data(), size_t(pieceSize));
        // A signal can interrupt a read before any byte arrives; the same read is then repeated.
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            // close may overwrite errno, so the reason is saved first.
            const int error = errno;
            ::close(fd);
            throw fileError("read", path, error);
        }
        if (read == 0)
            break;
        // A read may deliver less than a full piece, so only the bytes received are hashed.
        hash.addData(QByteArrayView(piece.constData(), read));
    }
    ::close(fd);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace olvarin
