#pragma once

#include "platform/hotkeys/HotKeyService.h"
#include "system/shortcut/FunctionKey.h"

#include <QMetaObject>
#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace olvarin::pages {

// The working part of a shortcut recorder: it watches the application's key
// events while its window is the key (focus) window, hands on one event per
// key (a key press, or the release of an Fn tapped alone), swallows the keys
// so that no control of that window acts on them, and reports the window
// losing key status. Main thread only.
class ShortcutCaptureCoordinator {
public:
    using KeyHandler = std::function<void(const platform::KeyEvent&)>;
    using CancelHandler = std::function<void()>;

    // Where the recorder stands when an event arrives; nothing when the
    // recorder is gone or has no window.
    struct Situation {
        // The recorder's window is the key window.
        bool windowIsKey = false;
        // The event was delivered to another window of the application.
        bool otherWindow = false;
    };
    using Locate = std::function<std::optional<Situation>(const platform::KeyEvent&)>;

    ShortcutCaptureCoordinator() = default;
    ~ShortcutCaptureCoordinator() { stop(); }
    ShortcutCaptureCoordinator(const ShortcutCaptureCoordinator&) = delete;
    ShortcutCaptureCoordinator& operator=(const ShortcutCaptureCoordinator&) = delete;

    // Installs the key monitor; locate tells, per event, where the recorder
    // stands. Any earlier monitor is removed first.
    void start(platform::HotKeyService& hotKeys, Locate locate);
    // Calls onCancel whenever window stops being active; replaces any
    // window watched before.
    void observe(QWindow* window);
    // Removes the monitor and the window observer; again does nothing.
    void stop();

    // True to deliver the event, false to swallow it.
    bool handle(const platform::KeyEvent& event, std::optional<Situation> situation);
    bool monitoring() const { return m_monitor.has_value(); }

    FunctionKeyGesture fnGesture;
    KeyHandler onKey;
    CancelHandler onCancel;

private:
    platform::HotKeyService* m_hotKeys = nullptr;
    std::optional<platform::HotKeyService::MonitorToken> m_monitor;
    QMetaObject::Connection m_observer;
    std::shared_ptr<void> m_alive = std::make_shared<int>();
};

} // namespace olvarin::pages
