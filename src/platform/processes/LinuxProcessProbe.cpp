#include "platform/processes/LinuxProcessProbe.h"

#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace olvarin::platform {

namespace {
QByteArray procPath(qint32 pid, const char* entry)
{
    return QByteArray("/proc/") + QByteArray::number(pid) + '/' + entry;
}
} // namespace

std::optional<QString> LinuxProcessProbe::executablePath(qint32 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    char buffer[4096];
    const ssize_t length = ::readlink(procPath(pid, "exe").constData(), buffer, sizeof buffer);
    if (length < 1 || length >= static_cast<ssize_t>(sizeof buffer))
        return std::nullopt;
    return QFile::decodeName(QByteArray(buffer, static_cast<int>(length)));
}

std::optional<qint32> LinuxProcessProbe::parentProcessId(qint32 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const int fd = ::open(procPath(pid, "stat").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[1024];
    const ssize_t length = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (length <= 0)
        return std::nullopt;
    return parentFromStat(QByteArray(buffer, static_cast<int>(length)));
}

std::optional<qint32> LinuxProcessProbe::parentFromStat(const QByteArray& statLine)
{
    const qsizetype close = statLine.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // After ") " come the state and then the parent id.
    const QList<QByteArray> fields = statLine.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2 || fields[0].size() != 1)
        return std::nullopt;
    bool ok = false;
    const qlonglong parent = fields[1].toLongLong(&ok);
    if (!ok || parent < 0 || parent > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(parent);
}

bool LinuxProcessProbe::terminate(qint32 pid)
{
    return pid > 0 && ::kill(pid, SIGTERM) == 0;
}

} // namespace olvarin::platform
