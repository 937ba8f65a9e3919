#pragma once

#include "platform/processes/ProcessProbe.h"

namespace olvarin::platform {

// Reads /proc/<pid>/exe, /proc/<pid>/stat, /proc/<pid>/fd and /proc/net/tcp.
class LinuxProcessProbe final : public ProcessProbe {
    Q_OBJECT
public:
    using ProcessProbe::ProcessProbe;

    std::optional<QString> executablePath(qint32 pid) const override;
    std::optional<qint32> parentProcessId(qint32 pid) const override;
    bool terminate(qint32 pid) override;
    bool solelyListensOn(qint32 pid, quint16 port) const override;

    // The socket inodes of a /proc/net/tcp or tcp6 table that listen at the
    // port on an address that receives connections to 127.0.0.1 (loopback,
    // any, or their IPv6 forms).
    static QList<quint64> loopbackListeners(const QByteArray& table, quint16 port);

    // The parent id field of a /proc/<pid>/stat line. The command name in
    // parentheses may itself hold spaces and parentheses, so the fields are
    // read after the last ')'.
    static std::optional<qint32> parentFromStat(const QByteArray& statLine);
};

} // namespace olvarin::platform
