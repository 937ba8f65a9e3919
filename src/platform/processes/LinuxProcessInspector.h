#pragma once

#include "platform/processes/ProcessInspector.h"

namespace olvarin::platform {

// Reads /proc/<pid>/exe and /proc/<pid>/stat.
class LinuxProcessInspector final : public ProcessInspector {
    Q_OBJECT
public:
    using ProcessInspector::ProcessInspector;

    std::optional<QString> executablePath(qint32 pid) const override;
    std::optional<qint32> parentProcessId(qint32 pid) const override;
    bool terminate(qint32 pid) override;

    // The parent id field of a /proc/<pid>/stat line. The command name in
    // parentheses may itself hold spaces and parentheses, so the fields are
    // read after the last ')'.
    static std::optional<qint32> parentFromStat(const QByteArray& statLine);
};

} // namespace olvarin::platform
