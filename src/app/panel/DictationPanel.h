#pragma once

#include "PanelGeometry.h"
#include "PanelMotion.h"
#include "PanelSurface.h"
#include "PillPresence.h"

#include "core/Clock.h"

#include <chrono>
#include <functional>
#include <optional>

namespace olvarin::panel {

// The floating panel that shows the dictation pill at the bottom of the
// screen. show() brings it in with the arrival, hide() takes it out after a
// short leave; either may be called any number of times in any order. It
// never takes the keyboard focus. Hidden for restDelay, it gives back what
// drawing it holds: dictations in quick succession find it ready, and the
// tray at rest does not keep it. Main thread only.
class DictationPanel {
public:
    static constexpr std::chrono::milliseconds settleDelay{250};
    static constexpr std::chrono::milliseconds hideDelay{140};
    static constexpr std::chrono::milliseconds restDelay{30'000};

    struct Environment {
        PanelSurface& surface;
        Clock& clock;
        std::function<PointerScreens()> screens;
        std::function<bool()> reduceMotion;
    };

    explicit DictationPanel(Environment environment);
    ~DictationPanel();
    DictationPanel(const DictationPanel&) = delete;
    DictationPanel& operator=(const DictationPanel&) = delete;

    void show();
    void hide();
    bool isVisible() const { return m_surface.isVisible(); }
    // The desktop switched to another workspace: bring a wanted panel to the
    // front there.
    void activeDesktopChanged();

    bool wanted() const { return m_wanted; }
    bool leaving() const { return m_leaving; }
    PillPresence& presence() { return m_presence; }
    PanelMotion& motion() { return m_motion; }

private:
    void place();
    void orderOutAfterLeave();
    void cancel(std::optional<Clock::TimerId>& timer);

    PanelSurface& m_surface;
    Clock& m_clock;
    std::function<PointerScreens()> m_screens;
    std::function<bool()> m_reduceMotion;
    PillPresence m_presence;
    PanelMotion m_motion;
    std::optional<Clock::TimerId> m_hideTimer;
    std::optional<Clock::TimerId> m_settleTask;
    std::optional<Clock::TimerId> m_restTimer;
    bool m_wanted = false;
    bool m_leaving = false;
};

} // namespace olvarin::panel
