/*
 * Translates between X key symbols, Qt keys and the key codes used by stored shortcuts, all from
 * one table searched from the top. keyEventFromQt builds on the lookups: it tries the key's
 * unshifted symbol, then the symbol the event carries, then the Qt key, and finally settles for
 * the unknown code. Modifier keys then become flag changes and other keys become presses or
 * releases with their characters. The order of table entries matters, because several codes,
 * symbols and Qt keys occur more than once and the first match wins.
 */
#include "KeyEvent.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <array>

// Xlib's event names collide with QEvent's.
#undef KeyPress
#undef KeyRelease

namespace olvarin::platform {

namespace {

// XF86XK_Fn; the header's helper macro is not usable outside it.
constexpr quint32 fnKeysym = 0x100811D0;

// One row ties a key code to a symbol and a Qt key. The keypad flag separates rows that share a Qt
// key: Qt::Key_5 is code 23 on the main block and 87 on the keypad.
struct KeyEntry {
    quint32 keyCode;
    quint32 keysym;
    int qtKey;
    bool keypad = false;
};

// The keys of the Mac ANSI keyboard and their X and Qt names. The first
// entry for a key code gives its key symbol.
constexpr std::array keyTable{
    KeyEntry{0, XK_a, Qt::Key_A},
    KeyEntry{1, XK_s, Qt::Key_S},
    KeyEntry{2, XK_d, Qt::Key_D},
    KeyEntry{3, XK_f, Qt::Key_F},
    KeyEntry{4, XK_h, Qt::Key_H},
    KeyEntry{5, XK_g, Qt::Key_G},
    KeyEntry{6, XK_z, Qt::Key_Z},
    KeyEntry{7, XK_x, Qt::Key_X},
    KeyEntry{8, XK_c, Qt::Key_C},
    KeyEntry{9, XK_v, Qt::Key_V},
    KeyEntry{11, XK_b, Qt::Key_B},
    KeyEntry{12, XK_q, Qt::Key_Q},
    KeyEntry{13, XK_w, Qt::Key_W},
    KeyEntry{14, XK_e, Qt::Key_E},
    KeyEntry{15, XK_r, Qt::Key_R},
    KeyEntry{16, XK_y, Qt::Key_Y},
    KeyEntry{17, XK_t, Qt::Key_T},
    KeyEntry{18, XK_1, Qt::Key_1},
    KeyEntry{19, XK_2, Qt::Key_2},
    KeyEntry{20, XK_3, Qt::Key_3},
    KeyEntry{21, XK_4, Qt::Key_4},
    KeyEntry{22, XK_6, Qt::Key_6},
    KeyEntry{23, XK_5, Qt::Key_5},
    KeyEntry{24, XK_equal, Qt::Key_Equal},
    KeyEntry{25, XK_9, Qt::Key_9},
    KeyEntry{26, XK_7, Qt::Key_7},
    KeyEntry{27, XK_minus, Qt::Key_Minus},
    KeyEntry{28, XK_8, Qt::Key_8},
    KeyEntry{29, XK_0, Qt::Key_0},
    KeyEntry{30, XK_bracketright, Qt::Key_BracketRight},
    KeyEntry{31, XK_o, Qt::Key_O},
    KeyEntry{32, XK_u, Qt::Key_U},
    KeyEntry{33, XK_bracketleft, Qt::Key_BracketLeft},
    KeyEntry{34, XK_i, Qt::Key_I},
    KeyEntry{35, XK_p, Qt::Key_P},
    KeyEntry{36, XK_Return, Qt::Key_Return},
    KeyEntry{37, XK_l, Qt::Key_L},
    KeyEntry{38, XK_j, Qt::Key_J},
    KeyEntry{39, XK_apostrophe, Qt::Key_Apostrophe},
    KeyEntry{40, XK_k, Qt::Key_K},
    KeyEntry{41, XK_semicolon, Qt::Key_Semicolon},
    KeyEntry{42, XK_backslash, Qt::Key_Backslash},
    KeyEntry{43, XK_comma, Qt::Key_Comma},
    KeyEntry{44, XK_slash, Qt::Key_Slash},
    KeyEntry{45, XK_n, Qt::Key_N},
    KeyEntry{46, XK_m, Qt::Key_M},
    KeyEntry{47, XK_period, Qt::Key_Period},
    KeyEntry{48, XK_Tab, Qt::Key_Tab},
    KeyEntry{48, XK_ISO_Left_Tab, Qt::Key_Backtab},
    KeyEntry{49, XK_space, Qt::Key_Space},
    KeyEntry{50, XK_grave, Qt::Key_QuoteLeft},
    KeyEntry{51, XK_BackSpace, Qt::Key_Backspace},
    KeyEntry{53, XK_Escape, Qt::Key_Escape},
    KeyEntry{54, XK_Super_R, Qt::Key_Meta},
    KeyEntry{55, XK_Super_L, Qt::Key_Meta},
    KeyEntry{56, XK_Shift_L, Qt::Key_Shift},
    KeyEntry{57, XK_Caps_Lock, Qt::Key_CapsLock},
    KeyEntry{58, XK_Alt_L, Qt::Key_Alt},
    KeyEntry{59, XK_Control_L, Qt::Key_Control},
    KeyEntry{60, XK_Shift_R, Qt::Key_Shift},
    KeyEntry{61, XK_Alt_R, Qt::Key_Alt},
    KeyEntry{61, XK_ISO_Level3_Shift, Qt::Key_AltGr},
    KeyEntry{62, XK_Control_R, Qt::Key_Control},
    KeyEntry{63, fnKeysym, 0},
    KeyEntry{65, XK_KP_Decimal, Qt::Key_Period, true},
    KeyEntry{67, XK_KP_Multiply, Qt::Key_Asterisk, true},
    KeyEntry{69, XK_KP_Add, Qt::Key_Plus, true},
    KeyEntry{71, XK_Clear, Qt::Key_Clear, true},
    KeyEntry{75, XK_KP_Divide, Qt::Key_Slash, true},
    KeyEntry{76, XK_KP_Enter, Qt::Key_Enter, true},
    KeyEntry{78, XK_KP_Subtract, Qt::Key_Minus, true},
    KeyEntry{81, XK_KP_Equal, Qt::Key_Equal, true},
    KeyEntry{82, XK_KP_0, Qt::Key_0, true},
    KeyEntry{83, XK_KP_1, Qt::Key_1, true},
    KeyEntry{84, XK_KP_2, Qt::Key_2, true},
    KeyEntry{85, XK_KP_3, Qt::Key_3, true},
    KeyEntry{86, XK_KP_4, Qt::Key_4, true},
    KeyEntry{87, XK_KP_5, Qt::Key_5, true},
    KeyEntry{88, XK_KP_6, Qt::Key_6, true},
    KeyEntry{89, XK_KP_7, Qt::Key_7, true},
    KeyEntry{91, XK_KP_8, Qt::Key_8, true},
    KeyEntry{92, XK_KP_9, Qt::Key_9, true},
    KeyEntry{96, XK_F5, Qt::Key_F5},
    KeyEntry{97, XK_F6, Qt::Key_F6},
    KeyEntry{98, XK_F7, Qt::Key_F7},
    KeyEntry{99, XK_F3, Qt::Key_F3},
    KeyEntry{100, XK_F8, Qt::Key_F8},
    KeyEntry{101, XK_F9, Qt::Key_F9},
    KeyEntry{103, XK_F11, Qt::Key_F11},
    KeyEntry{105, XK_F13, Qt::Key_F13},
    KeyEntry{107, XK_F14, Qt::Key_F14},
    KeyEntry{109, XK_F10, Qt::Key_F10},
    KeyEntry{111, XK_F12, Qt::Key_F12},
    KeyEntry{113, XK_F15, Qt::Key_F15},
    KeyEntry{114, XK_Insert, Qt::Key_Insert},
    KeyEntry{115, XK_Home, Qt::Key_Home},
    KeyEntry{116, XK_Page_Up, Qt::Key_PageUp},
    KeyEntry{117, XK_Delete, Qt::Key_Delete},
    KeyEntry{118, XK_F4, Qt::Key_F4},
    KeyEntry{119, XK_End, Qt::Key_End},
    KeyEntry{120, XK_F2, Qt::Key_F2},
    KeyEntry{121, XK_Page_Down, Qt::Key_PageDown},
    KeyEntry{122, XK_F1, Qt::Key_F1},
    KeyEntry{123, XK_Left, Qt::Key_Left},
    KeyEntry{124, XK_Right, Qt::Key_Right},
    KeyEntry{125, XK_Down, Qt::Key_Down},
    KeyEntry{126, XK_Up, Qt::Key_Up},
};

// Shifts A to Z down to a to z, the form the table holds: 0x51 (Q) becomes 0x71 (q). Other symbols
// come back unchanged.
quint32 lowerLatinKeysym(quint32 keysym)
{
    return (keysym >= XK_A && keysym <= XK_Z) ? keysym - XK_A + XK_a : keysym;
}

// Qt does not tell left from right modifier keys, so the earlier row decides: Qt::Key_Shift gives
// 56, the left key, and Qt::Key_Meta gives 54, the right one.
std::optional<quint32> keyCodeForQtKey(int key, bool keypad)
{
    for (const KeyEntry& entry : keyTable) {
        if (entry.qtKey == key && entry.keypad == keypad)
            return entry.keyCode;
    }
    return std::nullopt;
}

quint64 flagsForQtModifiers(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= keyFlags::shift;
    if (modifiers & Qt::ControlModifier)
        flags |= keyFlags::control;
    if (modifiers & Qt::AltModifier)
        flags |= keyFlags::option;
    // Meta maps to command to agree with the table, where the Super keys have codes 54 and 55,
    // whose flag is also command.
    if (modifiers & Qt::MetaModifier)
        flags |= keyFlags::command;
    return flags;
}

// The range includes Caps Lock (57), which has no flag in flagOfModifierKey. Its events are thus
// reported as flag changes that alter no flag of their own.
bool isModifierKey(quint32 keyCode)
{
    return keyCode >= 54 && keyCode <= 63;
}

QString charactersOf(quint32 keysym, int qtKey)
{
    // Key symbols in these two ranges equal their Latin-1 code points, so they convert directly to
    // a character. XK_A yields "a", while function, arrow and keypad symbols yield an empty
    // string.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return QString(QChar(char16_t(lowerLatinKeysym(keysym))));
    // Without any symbol the Qt key stands in; its printable ASCII values are the characters
    // themselves, with letters in upper case, hence the toLower.
    if (keysym == 0 && qtKey >= 0x20 && qtKey <= 0x7e)
        return QString(QChar(char16_t(qtKey))).toLower();
    return {};
}

// The symbol of the key itself, whatever level Shift or AltGr selected:
// it tells which key was pressed (Shift-1 is the key 1, shown as "!").
quint32 baseKeysym(const QKeyEvent& event)
{
    // The interface is null when Qt does not run on X11. The zero returned then, or for an event
    // without a scan code, sends keyEventFromQt on to its other lookups.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display() || event.nativeScanCode() == 0)
        return 0;
    // Group 0 and level 0 are fixed, so the result depends neither on the active layout group nor
    // on held modifiers.
    return quint32(XkbKeycodeToKeysym(x11->display(), KeyCode(event.nativeScanCode()), 0, 0));
}

} // namespace

// Code 0 is a real key (A), so a missing entry is reported as nullopt, not zero. Code 48 gives
// XK_Tab because that row precedes XK_ISO_Left_Tab.
std::optional<quint32> keysymForKeyCode(quint32 keyCode)
{
    for (const KeyEntry& entry : keyTable) {
        if (entry.keyCode == keyCode)
            return entry.keysym;
    }
    return std::nullopt;
}

// Not a strict inverse of keysymForKeyCode: XK_ISO_Left_Tab gives 48, which converts back to
// XK_Tab, and XK_A gives 0, which converts back to XK_a.
std::optional<quint32> keyCodeForKeysym(quint32 keysym)
{
    const quint32 lowered = lowerLatinKeysym(keysym);
    for (const KeyEntry& entry : keyTable) {
        if (entry.keysym == lowered)
            return entry.keyCode;
    }
    return std::nullopt;
}

quint64 flagOfModifierKey(quint32 keyCode)
{
    switch (keyCode) {
    case 54:
    case 55:
        return keyFlags::command;
    case 56:
    case 60:
        return keyFlags::shift;
    case 58:
    case 61:
        return keyFlags::option;
    case 59:
    case 62:
        return keyFlags::control;
    case keyCodes::function:
        return keyFlags::function;
    default:
        return 0;
    }
}

KeyEvent keyEventFromQt(const QKeyEvent& event)
{
    const quint32 keysym = event.nativeVirtualKey();
    const quint32 base = baseKeysym(event);
    // The base symbol goes first because Shift changes the event's own: Shift-1 carries "!", which
    // is not in the table, while its base symbol 1 gives code 18.
    std::optional<quint32> code = base ? keyCodeForKeysym(base) : std::nullopt;
    if (!code && keysym)
        code = keyCodeForKeysym(keysym);
    // Last resort for events whose symbols are absent or not in the table. The keypad modifier
    // picks between rows with the same Qt key.
    if (!code)
        code = keyCodeForQtKey(event.key(), event.modifiers() & Qt::KeypadModifier);
    const bool pressed = event.type() == QEvent::KeyPress;

    KeyEvent result;
    // An unmatched key is still reported. Its code 0xFFFF lies outside the modifier range, so it
    // becomes an ordinary press or release.
    result.keyCode = code.value_or(keyCodes::unknown);
    result.modifierFlags = flagsForQtModifiers(event.modifiers());
    result.isRepeat = event.isAutoRepeat();
    if (isModifierKey(result.keyCode)) {
        result.type = KeyEvent::flagsChanged;
        // Press and release share the type flagsChanged, so the key's own flag must tell them
        // apart, whatever Qt's modifiers say. Pressing left Shift (56) sets 0x20000 and releasing
        // it clears that bit.
        const quint64 own = flagOfModifierKey(result.keyCode);
        result.modifierFlags = pressed ? (result.modifierFlags | own) : (result.modifierFlags & ~own);
    } else {
        result.type = pressed ? KeyEvent::keyDown : KeyEvent::keyUp;
        // Prefers the symbol the event carries over the base one, so Shift-1 has code 18 but the
        // characters "!".
        result.charactersIgnoringModifiers = charactersOf(keysym ? keysym : base, event.key());
    }
    // The window field stays null, as a QKeyEvent does not name its receiver; a caller that needs
    // it must set it.
    return result;
}

} // namespace olvarin::platform
