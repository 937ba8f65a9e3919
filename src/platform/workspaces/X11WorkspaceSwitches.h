#pragma once

#include "platform/workspaces/WorkspaceSwitches.h"

#include <QSocketNotifier>
#include <memory>
#include <optional>

typedef struct _XDisplay Display;

namespace olvarin::platform {

// Watches the window manager's current desktop number (the root window's
// _NET_CURRENT_DESKTOP) on an X connection of its own, so that the event
// mask Qt keeps on the root window stays untouched. Reports a switch only
// when the number really changes. Without an X display (offscreen, Wayland)
// it watches nothing and never reports.
class X11WorkspaceSwitches final : public WorkspaceSwitches {
    Q_OBJECT
public:
    explicit X11WorkspaceSwitches(QObject* parent = nullptr);
    ~X11WorkspaceSwitches() override;

    bool isWatching() const { return m_display != nullptr; }

private:
    void readEvents();
    std::optional<unsigned long> currentDesktop() const;

    Display* m_display = nullptr;
    unsigned long m_currentDesktopAtom = 0;
    std::optional<unsigned long> m_desktop;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace olvarin::platform
