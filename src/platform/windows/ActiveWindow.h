#pragma once

#include <QObject>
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
};

class FakeActiveWindow final : public ActiveWindow {
    Q_OBJECT
public:
    using ActiveWindow::ActiveWindow;
    void setFrontmostProcessId(std::optional<qint64> pid) { m_pid = pid; }
    std::optional<qint64> frontmostProcessId() override { return m_pid; }

private:
    std::optional<qint64> m_pid;
};

} // namespace olvarin
