#pragma once

#include "ActiveWindow.h"

namespace olvarin {

// The window manager's _NET_ACTIVE_WINDOW and that window's _NET_WM_PID, read
// on the application's own X connection (Xlib is thread-safe here); a
// process's name from /proc.
class X11ActiveWindow final : public ActiveWindow {
    Q_OBJECT
public:
    using ActiveWindow::ActiveWindow;
    std::optional<qint64> frontmostProcessId() override;
    QString processName(qint64 pid) override;
};

} // namespace olvarin
