#include "TakeCopies.h"

#include "core/AppPaths.h"
#include "core/Uuid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace olvarin {

std::optional<QString> TakeCopies::folder() const
{
    if (m_folder)
        return m_folder;
    const auto temporary = appPaths::privateTemporaryFolder();
    if (temporary.index() != 0)
        return std::nullopt;
    return std::get<0>(temporary) + QStringLiteral("/improve");
}

std::optional<QString> TakeCopies::keep(const QString& recording) const
{
    const auto place = folder();
    if (!place)
        return std::nullopt;
    const QByteArray native = QFile::encodeName(*place);
    if (!QDir().mkpath(QFileInfo(*place).absolutePath()))
        return std::nullopt;
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return std::nullopt;
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return std::nullopt;

    QFile source(recording);
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString path = *place + QLatin1Char('/') + uuidText(newUuid()) + QStringLiteral(".wav");
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return std::nullopt;
    const qint64 size = source.size();
    const uchar* bytes = size > 0 ? source.map(0, size) : nullptr;
    const bool copied = size == 0 || (bytes ? copy.write(reinterpret_cast<const char*>(bytes), size) == size
                                            : copy.write(source.readAll()) == size);
    if (!copied || !copy.flush()) {
        copy.remove();
        return std::nullopt;
    }
    return path;
}

void TakeCopies::discard(const QString& copy)
{
    QFile::remove(copy);
}

void TakeCopies::clear() const
{
    if (const auto place = folder())
        QDir(*place).removeRecursively();
}

} // namespace olvarin
