#include "ShortcutCaptureCoordinator.h"

#include <QWindow>

namespace olvarin::pages {

using platform::KeyEvent;
namespace keyFlags = platform::keyFlags;
namespace keyCodes = platform::keyCodes;

void ShortcutCaptureCoordinator::start(platform::HotKeyService& hotKeys, Locate locate)
{
    if (m_monitor)
        m_hotKeys->removeMonitor(*m_monitor);
    m_hotKeys = &hotKeys;
    // The monitor may run after this coordinator is gone (a handler list
    // copied before an earlier handler ended the capture): it then passes
    // every event on.
    std::weak_ptr<void> alive = m_alive;
    m_monitor = hotKeys.addLocalMonitor(platform::keyMasks::keyDown | platform::keyMasks::flagsChanged,
                                        [this, alive, locate = std::move(locate)](const KeyEvent& event) {
                                            return alive.expired() || handle(event, locate(event));
                                        });
}

void ShortcutCaptureCoordinator::observe(QWindow* window)
{
    QObject::disconnect(m_observer);
    m_observer = {};
    if (!window)
        return;
    m_observer = QObject::connect(window, &QWindow::activeChanged, window, [this, window] {
        if (!window->isActive() && onCancel)
            onCancel();
    });
}

void ShortcutCaptureCoordinator::stop()
{
    if (m_monitor) {
        m_hotKeys->removeMonitor(*m_monitor);
        m_monitor.reset();
    }
    QObject::disconnect(m_observer);
    m_observer = {};
}

bool ShortcutCaptureCoordinator::handle(const KeyEvent& event, std::optional<Situation> situation)
{
    if (!situation || !situation->windowIsKey || situation->otherWindow)
        return true;
    const bool wasDown = fnGesture.down;
    const bool isKeyDown = event.type == KeyEvent::keyDown;
    // The gesture reads key presses and Fn changes; a tap of Fn alone is the
    // release of an unchorded Fn with nothing held.
    const bool tappedAlone = fnGesture.handle(event.type, event.keyCode, event.modifierFlags);
    if (tappedAlone) {
        if (onKey)
            onKey(event);
        return false;
    }
    if (!isKeyDown)
        return true;
    if (wasDown && event.keyCode != keyCodes::escape)
        return false;
    if (event.isRepeat)
        return false;
    if (onKey)
        onKey(event);
    return false;
}

} // namespace olvarin::pages
