/*
 * Reads from the X server which keys are down and fakes the strokes of Control-V. prepareChord()
 * has to succeed before post(), since it looks up the two key codes and post() does nothing while
 * either is zero. Without a display, the queries report nothing held.
 */
#include "XTestPasteKeys.h"

#include "platform/windows/X11Display.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <iterator>

namespace olvarin {

Qt::KeyboardModifiers XTestPasteKeys::heldModifiers()
{
    Display* display = x11Display();
    if (!display)
        return {};
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return {};
    // Locked modifiers such as Caps Lock are left out, as nobody is holding them. Latched ones
    // count, because they would still alter the next key.
    const unsigned held = state.base_mods | state.latched_mods;
    Qt::KeyboardModifiers modifiers;
    if (held & ShiftMask)
        modifiers |= Qt::ShiftModifier;
    if (held & ControlMask)
        modifiers |= Qt::ControlModifier;
    if (held & Mod1Mask)
        modifiers |= Qt::AltModifier;
    if (held & Mod4Mask)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}

bool XTestPasteKeys::otherKeyHeld()
{
    Display* display = x11Display();
    if (!display)
        return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    if (XModifierKeymap* modifiers = XGetModifierMapping(display)) {
        for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
            // Clears the bits of modifier keys, so any bit left belongs to another key. Key code
            // 50 is bit 2 of byte 6. A 0 in the map is an empty slot.
            if (const KeyCode code = modifiers->modifiermap[i])
                keys[code / 8] &= char(~(1 << (code % 8)));
        }
        XFreeModifiermap(modifiers);
    }
    return std::any_of(std::begin(keys), std::end(keys), [](char byte) { return byte != 0; });
}

bool XTestPasteKeys::prepareChord()
{
    Display* display = x11Display();
    if (!display)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        return false;
    // Looked up again on each call, so a changed keyboard mapping is picked up by the next chord.
    m_controlCode = XKeysymToKeycode(display, XK_Control_L);
    m_vCode = XKeysymToKeycode(display, XK_v);
    return m_controlCode != 0 && m_vCode != 0;
}

void XTestPasteKeys::post(PasteKey key, qint64)
{
    Display* display = x11Display();
    if (!display || !m_controlCode || !m_vCode)
        return;
    switch (key) {
    case PasteKey::modifierDown:
        XTestFakeKeyEvent(display, m_controlCode, True, CurrentTime);
        break;
    case PasteKey::modifierUp:
        XTestFakeKeyEvent(display, m_controlCode, False, CurrentTime);
        break;
    case PasteKey::vDown:
        XTestFakeKeyEvent(display, m_vCode, True, CurrentTime);
        break;
    case PasteKey::vUp:
        XTestFakeKeyEvent(display, m_vCode, False, CurrentTime);
        break;
    }
    // Pushes the event out of Xlib's buffer now rather than with some later request.
    XFlush(display);
}

} // namespace olvarin
