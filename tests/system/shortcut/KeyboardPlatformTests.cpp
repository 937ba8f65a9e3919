/*
 * Checks the layer that turns Qt and X11 keyboard input into KeyEvent values, and how that layer
 * behaves without an X display. Table rows build a QKeyEvent, pass it through keyEventFromQt and
 * compare the result field by field. Separate tests cover the two lookups between key symbols and
 * key codes, and the flag that belongs to each modifier key. The last test needs a run without an
 * X display, because it expects the X11 classes to refuse their setup calls.
 */
#include "platform/hotkeys/KeyEvent.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace olvarin::platform;

namespace {

// X key symbols the cases use.
constexpr quint32 xkK = 0x6b;
constexpr quint32 xkShiftL = 0xffe1;
constexpr quint32 xkKpEnter = 0xff8d;
// The Fn cases pass 0 as the Qt key, so this symbol alone has to identify the key.
constexpr quint32 xkFn = 0x100811D0;

// One row of the table: the middle fields are the input for a QKeyEvent, and name appears in the
// failure message to tell which row broke.
struct Case {
    const char* name;
    QEvent::Type type;
    int qtKey;
    // The state sent along with the event. For a modifier key's own event this is the state before
    // the change: Shift going down comes with NoModifier and must give the shift flag, Shift going
    // up comes with ShiftModifier and must give 0.
    Qt::KeyboardModifiers modifiers;
    quint32 keysym;
    bool repeat;
    KeyEvent expected;
};

TEST(KeyEventTranslation, QtKeyEventsBecomeShortcutKeyEvents)
{
    // KeypadModifier adds no flag, so keypad Enter differs from Return only by its code, 76
    // against 36. Modifier keys and Fn give flagsChanged in both directions, and just the flags
    // tell down from up.
    const std::vector<Case> cases{
        {"control option K",
         QEvent::KeyPress,
         Qt::Key_K,
         Qt::ControlModifier | Qt::AltModifier,
         xkK,
         false,
         {KeyEvent::keyDown, 40, keyFlags::control | keyFlags::option, false, "k"}},
        {"K released, repeated",
         QEvent::KeyRelease,
         Qt::Key_K,
         Qt::NoModifier,
         xkK,
         true,
         {KeyEvent::keyUp, 40, 0, true, "k"}},
        {"shift goes down",
         QEvent::KeyPress,
         Qt::Key_Shift,
         Qt::NoModifier,
         xkShiftL,
         false,
         {KeyEvent::flagsChanged, 56, keyFlags::shift, false, {}}},
        {"shift goes up",
         QEvent::KeyRelease,
         Qt::Key_Shift,
         Qt::ShiftModifier,
         xkShiftL,
         false,
         {KeyEvent::flagsChanged, 56, 0, false, {}}},
        {"Fn goes down",
         QEvent::KeyPress,
         0,
         Qt::NoModifier,
         xkFn,
         false,
         {KeyEvent::flagsChanged, 63, keyFlags::function, false, {}}},
        {"Fn goes up",
         QEvent::KeyRelease,
         0,
         Qt::NoModifier,
         xkFn,
         false,
         {KeyEvent::flagsChanged, 63, 0, false, {}}},
        {"keypad enter",
         QEvent::KeyPress,
         Qt::Key_Enter,
         Qt::KeypadModifier,
         xkKpEnter,
         false,
         {KeyEvent::keyDown, 76, 0, false, {}}},
        // Without a key symbol (offscreen) the Qt key decides.
        {"return without key symbol",
         QEvent::KeyPress,
         Qt::Key_Return,
         Qt::NoModifier,
         0,
         false,
         {KeyEvent::keyDown, 36, 0, false, {}}},
        {"keypad enter without key symbol",
         QEvent::KeyPress,
         Qt::Key_Enter,
         Qt::KeypadModifier,
         0,
         false,
         {KeyEvent::keyDown, 76, 0, false, {}}},
        {"letter without key symbol",
         QEvent::KeyPress,
         Qt::Key_K,
         Qt::MetaModifier,
         0,
         false,
         {KeyEvent::keyDown, 40, keyFlags::command, false, "k"}},
        {"unknown key",
         QEvent::KeyPress,
         Qt::Key_Launch0,
         Qt::NoModifier,
         0,
         false,
         {KeyEvent::keyDown, keyCodes::unknown, 0, false, {}}},
    };
    for (const Case& c : cases) {
        // The key symbol travels as the native virtual key. The text stays empty, so an expected
        // "k" can only come from the key symbol or the Qt key.
        const QKeyEvent qt(c.type, c.qtKey, c.modifiers, 0, c.keysym, 0, QString(), c.repeat);
        const KeyEvent event = keyEventFromQt(qt);
        EXPECT_EQ(event.type, c.expected.type) << c.name;
        EXPECT_EQ(event.keyCode, c.expected.keyCode) << c.name;
        EXPECT_EQ(event.modifierFlags, c.expected.modifierFlags) << c.name;
        EXPECT_EQ(event.isRepeat, c.expected.isRepeat) << c.name;
        EXPECT_EQ(event.charactersIgnoringModifiers, c.expected.charactersIgnoringModifiers) << c.name;
    }
}

TEST(KeyEventTranslation, KeySymbolsAndKeyCodesMapBothWays)
{
    EXPECT_EQ(keysymForKeyCode(49), 0x20u);   // Space
    EXPECT_EQ(keysymForKeyCode(76), 0xff8du); // keypad Enter
    // 0x4b is the uppercase symbol; the lowercase 0x6b of the translation cases leads to 40 as
    // well.
    EXPECT_EQ(keyCodeForKeysym(0x4b), 40u);   // K, either case
    EXPECT_EQ(keyCodeForKeysym(0xff1b), 53u); // Escape
    EXPECT_EQ(keysymForKeyCode(52), std::nullopt);
    // Codes without a symbol, such as 52, are skipped. The others must survive the round trip: 76
    // gives 0xff8d, which must give 76 again.
    for (quint32 code = 0; code < 127; ++code) {
        if (const auto keysym = keysymForKeyCode(code)) {
            EXPECT_EQ(keyCodeForKeysym(*keysym), code) << code;
        }
    }
}

// Both keys of each modifier pair and Fn set their flag; Caps Lock and
// ordinary keys set none.
TEST(KeyEventTranslation, ModifierKeysAndFnHaveTheirFlags)
{
    // The lookup goes by key code alone. As 54 and 55 share one flag, the flag cannot tell which
    // of the two keys changed.
    const std::pair<quint32, quint64> cases[] = {
        {54, keyFlags::command},
        {55, keyFlags::command},
        {56, keyFlags::shift},
        {60, keyFlags::shift},
        {58, keyFlags::option},
        {61, keyFlags::option},
        {59, keyFlags::control},
        {62, keyFlags::control},
        {keyCodes::function, keyFlags::function},
        {57, 0},
        {40, 0},
        {keyCodes::unknown, 0},
    };
    for (const auto& [keyCode, flag] : cases)
        EXPECT_EQ(flagOfModifierKey(keyCode), flag) << keyCode;
}

} // namespace

#include "platform/hotkeys/X11FnKeySource.h"
#include "platform/hotkeys/X11HotKeyService.h"

namespace {

// Without an X display (offscreen here, Wayland for users) the X11 layer
// refuses politely instead of crashing.
TEST(X11KeyboardWithoutDisplay, RefusesEverything)
{
    X11HotKeyService hotKeys;
    EXPECT_FALSE(hotKeys.installHandler());
    // Registering after a failed installHandler must still return an empty result.
    EXPECT_EQ(hotKeys.registerHotKey(40, shortcutModifiers::control, {1, 1}), std::nullopt);

    X11FnKeySource fnKeys;
    EXPECT_FALSE(fnKeys.permissionGranted());
    // Creating is tried although permission was refused; it has to report failure and leave no
    // source behind, which exists() then confirms.
    EXPECT_FALSE(fnKeys.create([](const KeyEvent&) { return true; }));
    EXPECT_FALSE(fnKeys.exists());
}

} // namespace
