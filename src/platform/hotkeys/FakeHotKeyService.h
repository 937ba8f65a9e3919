#pragma once

#include "HotKeyService.h"

#include <map>
#include <set>
#include <utility>

namespace olvarin::platform {

// In-memory hot keys for tests: registrations are recorded, chosen keys can
// be made unavailable, and presses and local key events are injected.
class FakeHotKeyService final : public HotKeyService {
    Q_OBJECT
public:
    struct Registration {
        quint32 keyCode;
        quint32 modifiers;
        HotKeyId id;
    };

    using HotKeyService::HotKeyService;

    bool installHandler() override;
    void removeHandler() override { m_handlerInstalled = false; }
    std::optional<HotKeyRef> registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyId id) override;
    void unregisterHotKey(HotKeyRef ref) override;
    MonitorToken addLocalMonitor(quint64 eventMask, LocalMonitor monitor) override;
    void removeMonitor(MonitorToken token) override { m_monitors.erase(token); }
    bool applicationIsActive() const override { return m_active; }

    // Test controls.
    void setHandlerFails(bool fails) { m_handlerFails = fails; }
    void setUnavailable(quint32 keyCode, quint32 modifiers, bool unavailable = true);
    void setApplicationActive(bool active) { m_active = active; }
    bool handlerInstalled() const { return m_handlerInstalled; }
    // The registered key codes with their modifiers.
    std::set<std::pair<quint32, quint32>> registeredKeys() const;
    bool isRegistered(quint32 keyCode, quint32 modifiers = 0) const;
    int registrationAttempts() const { return m_attempts; }
    size_t monitorCount() const { return m_monitors.size(); }
    // Emits the event of a registered key; false when it is not registered.
    bool sendHotKey(quint32 keyCode, quint32 modifiers, bool released);
    // Runs the local monitors; true when the event was passed on.
    bool sendLocal(const KeyEvent& event);

private:
    struct Monitor {
        quint64 mask;
        LocalMonitor handler;
    };
    bool m_handlerFails = false;
    bool m_handlerInstalled = false;
    bool m_active = true;
    int m_attempts = 0;
    HotKeyRef m_nextRef = 1;
    MonitorToken m_nextToken = 1;
    std::set<std::pair<quint32, quint32>> m_unavailable;
    std::map<HotKeyRef, Registration> m_registered;
    std::map<MonitorToken, Monitor> m_monitors;
};

} // namespace olvarin::platform
