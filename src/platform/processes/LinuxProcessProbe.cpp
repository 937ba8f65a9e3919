/*
 * Answers questions about processes from the text files and links under /proc, and ends a process
 * with a signal. The lookups return an empty value or false when an entry cannot be read, so a
 * process that has gone or belongs to another user is an ordinary result. The port check joins two
 * sources by socket inode: the kernel's TCP tables and the process's open descriptors.
 */
#include "platform/processes/LinuxProcessProbe.h"

#include "core/BoundedFile.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <csignal>
#include <dirent.h>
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
    // readlink cuts a long path without saying so. A full buffer is therefore refused: 4095 bytes
    // pass, 4096 do not.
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
    // For "12 (a b) c) S 7 12" the text after the last parenthesis splits into S, 7 and 12, so the
    // parent is 7.
    const qsizetype close = statLine.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // After ") " come the state and then the parent id.
    const QList<QByteArray> fields = statLine.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2 || fields[0].size() != 1)
        return std::nullopt;
    bool ok = false;
    const qlonglong parent = fields[1].toLongLong(&ok);
    // Checked before narrowing to 32 bits. 0 is accepted, as the kernel reports it for a process
    // without a parent.
    if (!ok || parent < 0 || parent > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(parent);
}

QList<quint64> LinuxProcessProbe::loopbackListeners(const QByteArray& table, quint16 port)
{
    static const QList<QByteArray> reachable = {
        "0100007F",                         // 127.0.0.1
        "00000000",                         // 0.0.0.0
        "00000000000000000000000000000000", // ::
        "0000000000000000FFFF00000100007F", // ::ffff:127.0.0.1
        "0000000000000000FFFF000000000000", // ::ffff:0.0.0.0
    };
    constexpr char listening[] = "0A";
    QList<quint64> inodes;
    // The first line is the table's heading, so the loop starts at index 1.
    const QList<QByteArray> lines = table.split('\n');
    // Fields: number, local address:port, remote, state, queues, timer,
    // retransmits, uid, time-out, inode.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 10 || fields[3] != listening)
            continue;
        const qsizetype colon = fields[1].indexOf(':');
        bool ok = false;
        // The port is in hexadecimal: 8080 appears as 1F90. Text that is not a number converts to
        // 0, so ok is needed to keep it from matching port 0.
        if (colon < 0 || fields[1].mid(colon + 1).toUInt(&ok, 16) != port || !ok)
            continue;
        if (!reachable.contains(fields[1].left(colon).toUpper()))
            continue;
        const quint64 inode = fields[9].toULongLong(&ok);
        if (ok)
            inodes.append(inode);
    }
    return inodes;
}

// True when at least one socket listens on the port at a reachable address and this process has
// every such socket open. An unreadable table or descriptor folder gives false.
bool LinuxProcessProbe::solelyListensOn(qint32 pid, quint16 port) const
{
    if (pid <= 0)
        return false;
    QList<quint64> listeners;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        try {
            // Each table may be up to 64 MiB. A missing value counts as an empty table, while a
            // read error ends the check.
            listeners += loopbackListeners(
                readBoundedFile(QString::fromLatin1(table), 64 << 20).value_or(QByteArray()), port);
        } catch (const FileReadError&) {
            return false;
        }
    }
    // all_of is true for an empty list, so without this test a port nobody listens on would count
    // as owned.
    if (listeners.isEmpty())
        return false;
    QSet<quint64> owned;
    const QByteArray folder = procPath(pid, "fd");
    DIR* descriptors = ::opendir(folder.constData());
    if (!descriptors)
        return false;
    while (const dirent* entry = ::readdir(descriptors)) {
        char target[64];
        const QByteArray link = folder + '/' + entry->d_name;
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        // Entries that are not links, such as "." and "..", fail here and are skipped.
        if (length <= 0)
            continue;
        const QByteArray text(target, int(length));
        // "socket:[12345]" has 14 characters; dropping the 8 in front and the closing bracket
        // leaves 5, the inode 12345.
        if (text.startsWith("socket:[") && text.endsWith(']'))
            owned.insert(text.mid(8, text.size() - 9).toULongLong());
    }
    ::closedir(descriptors);
    return std::all_of(listeners.begin(), listeners.end(),
                       [&](quint64 inode) { return owned.contains(inode); });
}

bool LinuxProcessProbe::terminate(qint32 pid)
{
    // For kill, 0 and negative ids mean process groups or every process, so they are refused. True
    // means the signal was sent, not that the process has ended.
    return pid > 0 && ::kill(pid, SIGTERM) == 0;
}

} // namespace olvarin::platform
