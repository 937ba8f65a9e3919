#pragma once

#include "platform/processes/ProcessProbe.h"

namespace olvarin::platform {

// Reads /proc/<pid>/exe and /proc/<pid>/stat.
class LinuxProcessProbe final : public ProcessProbe {
    Q_OBJECT
public:
    using ProcessProbe::ProcessProbe;

    std::optional<QString> executablePath(qint32 pid) const override;
    std::optional<qint32> parentProcessId(qint32 pid) const override;
    bool terminate(qint32 pid) override;

    // The parent id field of a /proc/<pid>/stat line. The command name in
    // parentheses may itself hold spaces and parentheses, so the fields are
    // read after the last ')'.
    static std::optional<qint32> parentFromStat(const QByteArray& statLine);
};

} // namespace olvarin::platform
