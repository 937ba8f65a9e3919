#include "StoreFile.h"

#include <QFile>
#include <QFileInfo>

namespace olvarin {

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
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreReadError(file.errorString().toStdString());
    return bytes;
}

} // namespace olvarin
