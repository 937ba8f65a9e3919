#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class QKeyEvent;
class QObject;

namespace olvarin::platform {

// A keyboard event in the terms the shortcut logic is written in: the key
// codes of the Mac ANSI keyboard (the stored shortcut format) and its
// device-independent modifier flags. The X11 layer translates to and from
// X key symbols.
struct KeyEvent {
    enum Type : quint32 {
        keyDown = 10,
        keyUp = 11,
        flagsChanged = 12,
        systemDefined = 14,
        // Reported by a keyboard filter that the system switched off.
        tapDisabledByTimeout = 0xFFFFFFFE,
        tapDisabledByUserInput = 0xFFFFFFFF,
    };

    quint32 type = keyDown;
    quint32 keyCode = 0;
    quint64 modifierFlags = 0;
    bool isRepeat = false;
    QString charactersIgnoringModifiers;
    // The window of this application the event was delivered to; none for
    // events seen outside the application's windows.
    const QObject* window = nullptr;
};

namespace keyFlags {
constexpr quint64 shift = 0x20000;
constexpr quint64 control = 0x40000;
constexpr quint64 option = 0x80000;
constexpr quint64 command = 0x100000;
constexpr quint64 function = 0x800000;
// Shift, control, option and command together.
constexpr quint64 modifiers = 0x1E0000;
} // namespace keyFlags

// Masks of event types, one bit per type (1 << type).
namespace keyMasks {
constexpr quint64 keyDown = 1ull << KeyEvent::keyDown;
constexpr quint64 keyUp = 1ull << KeyEvent::keyUp;
constexpr quint64 flagsChanged = 1ull << KeyEvent::flagsChanged;
constexpr quint64 systemDefined = 1ull << KeyEvent::systemDefined;
} // namespace keyMasks

namespace keyCodes {
constexpr quint32 returnKey = 36;
constexpr quint32 tab = 48;
constexpr quint32 space = 49;
constexpr quint32 escape = 53;
constexpr quint32 keypadEnter = 76;
constexpr quint32 v = 9;
constexpr quint32 function = 63;
// Given to keys the table does not know.
constexpr quint32 unknown = 0xFFFF;
} // namespace keyCodes

// Carbon-style modifier bits of a stored shortcut.
namespace shortcutModifiers {
constexpr quint32 command = 0x100;
constexpr quint32 shift = 0x200;
constexpr quint32 option = 0x800;
constexpr quint32 control = 0x1000;
} // namespace shortcutModifiers

// The X key symbol of a key code, and back.
std::optional<quint32> keysymForKeyCode(quint32 keyCode);
std::optional<quint32> keyCodeForKeysym(quint32 keysym);

// The flag a modifier key or Fn sets while it is held; 0 for other keys.
quint64 flagOfModifierKey(quint32 keyCode);

// The event seen by this application's own windows, translated. Key presses
// of modifier keys and of Fn become flag changes.
KeyEvent keyEventFromQt(const QKeyEvent& event);

} // namespace olvarin::platform
