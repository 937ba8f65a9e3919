#pragma once

#include "KeyEvent.h"

#include <QObject>
#include <functional>
#include <optional>

namespace olvarin::platform {

// Identifies a registered hot key: a four-character signature and a number.
struct HotKeyId {
    quint32 signature = 0;
    quint32 id = 0;
    bool operator==(const HotKeyId&) const = default;
};

constexpr quint32 fourCharacterCode(const char (&text)[5])
{
    return quint32(quint8(text[0])) << 24 | quint32(quint8(text[1])) << 16 | quint32(quint8(text[2])) << 8 |
           quint32(quint8(text[3]));
}

// Global hot keys (a key code with modifier bits that reaches this
// application whichever application has the focus) and monitors of the key
// events delivered to this application's own windows.
class HotKeyService : public QObject {
    Q_OBJECT
public:
    using HotKeyRef = quint64;
    using MonitorToken = quint64;
    // Returns true to pass the event on, false to swallow it.
    using LocalMonitor = std::function<bool(const KeyEvent&)>;

    using QObject::QObject;

    // Starts listening for hot-key events; false when that is impossible.
    virtual bool installHandler() = 0;
    virtual void removeHandler() = 0;

    // Registers keyCode with the shortcut modifier bits; nothing when the
    // key cannot be had (taken by another program, or no such key).
    virtual std::optional<HotKeyRef> registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyId id) = 0;
    virtual void unregisterHotKey(HotKeyRef ref) = 0;

    // eventMask: bits of keyMasks.
    virtual MonitorToken addLocalMonitor(quint64 eventMask, LocalMonitor monitor) = 0;
    virtual void removeMonitor(MonitorToken token) = 0;

    // This application is the one the user works in.
    virtual bool applicationIsActive() const = 0;

signals:
    // A registered hot key went down or up. Emitted from the event dispatch;
    // receivers should do their work later.
    void hotKeyEvent(olvarin::platform::HotKeyId id, bool released);
};

} // namespace olvarin::platform
