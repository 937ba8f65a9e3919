#include "TakeCopies.h"

#include "core/AppPaths.h"
#include "core/Uuid.h"
#include "voicetests/TakeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvarin {

TakeCopies::TakeCopies(std::optional<QString> folder) : m_folder(std::move(folder))
{
    m_worker.setMaxThreadCount(1);
}

TakeCopies::~TakeCopies()
{
    m_worker.waitForDone();
}

std::optional<QString> TakeCopies::folder() const
{
    if (m_folder)
        return m_folder;
    const Result<QString> temporary = appPaths::privateTemporaryFolder();
    if (!temporary)
        return std::nullopt;
    return *temporary + QStringLiteral("/improve");
}

std::optional<QString> TakeCopies::privateFolder() const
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
    return place;
}

std::optional<QString> TakeCopies::keep(const QString& recording)
{
    const auto place = privateFolder();
    if (!place)
        return std::nullopt;
    FileDescriptor source(::open(QFile::encodeName(recording).constData(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!source || ::fstat(source.fd(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const QString path = *place + QLatin1Char('/') + uuidText(newUuid()) + QStringLiteral(".wav");
    const QByteArray target = QFile::encodeName(path);

    // A second name costs no time and keeps the bytes when the recording's
    // own name is deleted. Only a file nobody else names is shared so, and it
    // becomes private to this user like every copy.
    if (info.st_nlink == 1 && info.st_uid == ::getuid() &&
        ::link(QFile::encodeName(recording).constData(), target.constData()) == 0) {
        struct stat linked {};
        if (::stat(target.constData(), &linked) == 0 && linked.st_ino == info.st_ino &&
            linked.st_dev == info.st_dev && ::fchmod(source.fd(), 0600) == 0)
            return path;
        // The name now stands for another file than the one opened.
        ::unlink(target.constData());
    }

    FileDescriptor copy(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!copy)
        return std::nullopt;
    m_writing.insert(path, QtConcurrent::run(&m_worker, [source = std::move(source), copy = std::move(copy),
                                                         recording, path, target]() mutable {
                         if (takeFiles::copyContent(source, recording, copy, path))
                             return true;
                         ::unlink(target.constData());
                         return false;
                     }));
    return path;
}

QFuture<bool> TakeCopies::whole(const QString& copy) const
{
    const auto writing = m_writing.constFind(copy);
    return writing != m_writing.cend() ? *writing : QtFuture::makeReadyFuture(true);
}

void TakeCopies::discard(const QString& copy)
{
    m_writing.remove(copy);
    // After the copy's own writing, which the one worker runs first; freeing
    // a long take's blocks may wait for the disk.
    m_worker.start([target = QFile::encodeName(copy)] { ::unlink(target.constData()); });
}

void TakeCopies::clear() const
{
    if (const auto place = folder())
        QDir(*place).removeRecursively();
}

} // namespace olvarin
