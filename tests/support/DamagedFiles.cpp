/*
 * Puts one chosen kind of wrong entry at a path, in place of whatever was there, and reads back
 * what stands there as text. A description taken right after placing the damage can be compared
 * with a later one.
 */
#include "DamagedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace olvarin::test {

std::vector<DamagedFile> damagedFiles()
{
    return {
        {"FIFO", Damage::Fifo},     {"link to /dev/zero", Damage::LinkToZero},
        {"huge", Damage::Huge},     {"mode 000", Damage::Unreadable},
        {"folder", Damage::Folder},
    };
}

bool placeDamage(const QString& path, Damage damage, qint64 hugeSize)
{
    if (damage == Damage::Unreadable && ::geteuid() == 0)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // mkfifo and symlink fail on a name that already exists, so a folder or file left there has to
    // go first.
    QDir(path).removeRecursively();
    QFile::remove(path);
    const QByteArray native = QFile::encodeName(path);
    switch (damage) {
    case Damage::Fifo:
        return ::mkfifo(native.constData(), 0600) == 0;
    case Damage::LinkToZero:
        return ::symlink("/dev/zero", native.constData()) == 0;
    case Damage::Huge: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(hugeSize);
    }
    case Damage::Unreadable: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("{}") == 2 &&
               ::chmod(native.constData(), 0) == 0;
    }
    case Damage::Folder:
        return QDir().mkpath(path);
    }
    return false;
}

QString describeEntry(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("nothing");
    // Type and mode are octal: on Linux a fresh pipe gives "type 10000 mode 600 size 0".
    return QStringLiteral("type %1 mode %2 size %3")
        .arg(info.st_mode & S_IFMT, 0, 8)
        .arg(info.st_mode & 07777, 0, 8)
        .arg(qint64(info.st_size));
}

} // namespace olvarin::test
