#pragma once

#include "HotKeyService.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace olvarin::platform {

// Hot keys grabbed on the root window of the X display Qt runs on
// (XGrabKey, also with Caps Lock and Num Lock on), reported through a native
// event filter; local monitors see the key events of this application's
// windows. A hot key held past the server's auto-repeat delay is still one
// press and one release: the release and press pairs that auto-repeat makes
// are dropped.
class X11HotKeyService final : public HotKeyService, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11HotKeyService(QObject* parent = nullptr);
    ~X11HotKeyService() override;

    bool installHandler() override;
    void removeHandler() override;
    std::optional<HotKeyRef> registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyId id) override;
    void unregisterHotKey(HotKeyRef ref) override;
    MonitorToken addLocalMonitor(quint64 eventMask, LocalMonitor monitor) override;
    void removeMonitor(MonitorToken token) override;
    bool applicationIsActive() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Grab {
        quint32 xKeyCode;
        unsigned int xModifiers;
        HotKeyId id;
    };
    struct Monitor {
        quint64 mask;
        LocalMonitor handler;
    };

    // A release waits this long for the press that would make it an
    // auto-repeat; the server sends the two together, and the wait goes on
    // while the server still has the key down.
    static constexpr int repeatWindowMs = 20;
    struct PendingRelease {
        HotKeyId id;
        quint32 xKeyCode;
        quint32 time;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void holdRelease(HotKeyId id, quint32 xKeyCode, quint32 time);
    void releaseWaitEnded();
    bool keyIsDown(quint32 xKeyCode) const;
    void sendPendingRelease();
    void ungrab(const Grab& grab);
    unsigned int lockMasks() const;

    bool m_handlerInstalled = false;
    bool m_monitorFilterInstalled = false;
    HotKeyRef m_nextRef = 1;
    MonitorToken m_nextToken = 1;
    std::map<HotKeyRef, Grab> m_grabs;
    std::map<MonitorToken, Monitor> m_monitors;
    std::optional<PendingRelease> m_pendingRelease;
    // Keys whose press was reported and whose release not yet. The release of
    // any other grabbed key ends a press made before the grab was ours.
    std::set<quint32> m_keysReportedDown;
    QTimer m_releaseTimer;
};

} // namespace olvarin::platform
