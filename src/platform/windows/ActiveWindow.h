#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

namespace olvarin {

// The application the user works in: the process that owns the active
// window. May be asked from any thread.
class ActiveWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // nullopt when no window is active or its process is unknown.
    virtual std::optional<qint64> frontmostProcessId() = 0;
    // The name the system knows a process by, for log lines about an
    // application the accessibility service cannot name; empty when the
    // process is gone or unknown.
    virtual QString processName(qint64 pid) = 0;
};

class FakeActiveWindow final : public ActiveWindow {
    Q_OBJECT
public:
    using ActiveWindow::ActiveWindow;
    void setFrontmostProcessId(std::optional<qint64> pid) { m_pid = pid; }
    void setProcessName(qint64 pid, const QString& name) { m_names.insert(pid, name); }
    std::optional<qint64> frontmostProcessId() override { return m_pid; }
    QString processName(qint64 pid) override { return m_names.value(pid); }

private:
    std::optional<qint64> m_pid;
    QHash<qint64, QString> m_names;
};

} // namespace olvarin
