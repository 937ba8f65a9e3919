// Hot keys and the Fn key source on a real X server, driven by XTest
// through a connection of the test's own (as another program would type).
#include "../FakeFnActionClient.h"
#include "core/Settings.h"
#include "platform/hotkeys/FakeFnKeySource.h"
#include "platform/hotkeys/X11FnKeySource.h"
#include "platform/hotkeys/X11HotKeyService.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"
#include "system/shortcut/GlobalShortcut.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace olvarin;
using namespace olvarin::platform;

namespace {

constexpr quint32 signature = fourCharacterCode("TEST");
constexpr quint32 keyK = 40;
constexpr quint32 keyJ = 38;
constexpr quint32 controlOption = shortcutModifiers::control | shortcutModifiers::option;

class Typist {
public:
    Typist() : m_display(XOpenDisplay(nullptr)) {}
    ~Typist()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Display* display() const { return m_display; }

    void key(KeySym keysym, bool down) { keyCode(XKeysymToKeycode(m_display, keysym), down); }
    void keyCode(unsigned int code, bool down)
    {
        XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
        XSync(m_display, False);
    }
    void chord(std::initializer_list<KeySym> keys)
    {
        for (KeySym keysym : keys)
            key(keysym, true);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            key(*it, false);
    }
    // Gives an unused key code the XF86Fn key symbol, as keyboards that
    // report Fn do.
    unsigned int mapFnKey()
    {
        int minimum = 0;
        int maximum = 0;
        XDisplayKeycodes(m_display, &minimum, &maximum);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(m_display, KeyCode(minimum), maximum - minimum + 1, &perCode);
        unsigned int free = 0;
        for (int code = maximum; code >= minimum && !free; --code) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i)
                empty = empty && map[(code - minimum) * perCode + i] == NoSymbol;
            if (empty)
                free = unsigned(code);
        }
        XFree(map);
        KeySym fn = 0x100811D0; // XF86XK_Fn
        XChangeKeyboardMapping(m_display, int(free), 1, &fn, 1);
        XSync(m_display, False);
        return free;
    }

private:
    Display* m_display;
};

struct Received {
    HotKeyId id;
    bool released;
};

class X11HotKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(typist.display());
        ASSERT_TRUE(service.installHandler());
        QObject::connect(&service, &HotKeyService::hotKeyEvent, [this](HotKeyId id, bool released) {
            received.push_back({id, released});
        });
    }

    // Waits (briefly, in real time: the X server answers asynchronously)
    // until count events have arrived.
    bool waitFor(size_t count)
    {
        return QTest::qWaitFor([&] { return received.size() >= count; }, 3000);
    }

    Typist typist;
    X11HotKeyService service;
    std::vector<Received> received;
};

TEST_F(X11HotKeysTest, GrabbedChordReachesTheServiceUntilUngrabbed)
{
    const auto ref = service.registerHotKey(keyK, controlOption, {signature, 7});
    ASSERT_TRUE(ref);
    typist.chord({XK_Control_L, XK_Alt_L, XK_k});
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(received[0].id, (HotKeyId{signature, 7}));
    EXPECT_FALSE(received[0].released);
    EXPECT_TRUE(received[1].released);

    // Caps Lock on does not hide the chord.
    typist.chord({XK_Caps_Lock});
    typist.chord({XK_Control_L, XK_Alt_L, XK_k});
    typist.chord({XK_Caps_Lock});
    ASSERT_TRUE(waitFor(4));

    // Without the modifiers the key is not ours.
    typist.chord({XK_k});
    // Time for an event, which must not come.
    QTest::qWait(200);
    EXPECT_EQ(received.size(), 4u);

    service.unregisterHotKey(*ref);
    typist.chord({XK_Control_L, XK_Alt_L, XK_k});
    // Time for an event, which must not come once the chord is ungrabbed.
    QTest::qWait(300);
    EXPECT_EQ(received.size(), 4u);
}

// A person holds the chord for a while; past the server's auto-repeat delay
// (660 ms here, often less on desktops) the held key repeats. Each hold is
// still one press and one release.
TEST_F(X11HotKeysTest, HeldChordIsOnePressWhateverTheHold)
{
    ASSERT_TRUE(service.registerHotKey(keyK, controlOption, {signature, 7}));
    for (const int holdMs : {0, 150, 1000}) {
        SCOPED_TRACE(holdMs);
        received.clear();
        typist.key(XK_Control_L, true);
        typist.key(XK_Alt_L, true);
        typist.key(XK_k, true);
        // The hold itself: the server's auto-repeat runs on real time.
        QTest::qWait(holdMs);
        typist.key(XK_k, false);
        typist.key(XK_Alt_L, false);
        typist.key(XK_Control_L, false);
        ASSERT_TRUE(waitFor(2));
        // Time for a repeated press or release, which must not come.
        QTest::qWait(200);
        ASSERT_EQ(received.size(), 2u);
        EXPECT_FALSE(received[0].released);
        EXPECT_TRUE(received[1].released);
    }
}

// An auto-repeat pair is a release and a press, sent together and usually
// with the same time; a busy X server can stamp the press a little later.
// Nobody lifts and presses a key again within a few milliseconds: it is still
// the one hold.
TEST_F(X11HotKeysTest, RepeatPairStampedApartIsStillOneHold)
{
    ASSERT_TRUE(service.registerHotKey(keyK, controlOption, {signature, 7}));
    typist.key(XK_Control_L, true);
    typist.key(XK_Alt_L, true);
    typist.key(XK_k, true);
    ASSERT_TRUE(waitFor(1));
    for (int repeat = 0; repeat < 3; ++repeat) {
        typist.key(XK_k, false);
        QTest::qSleep(3);
        typist.key(XK_k, true);
    }
    typist.key(XK_k, false);
    typist.key(XK_Alt_L, false);
    typist.key(XK_Control_L, false);
    ASSERT_TRUE(waitFor(2));
    // Time for a repeated press or release, which must not come.
    QTest::qWait(200);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_FALSE(received[0].released);
    EXPECT_TRUE(received[1].released);
}

// The chord's release reaches whichever service grabs the key when it is
// lifted, as when the shortcut is set again while held. A service that never
// reported the press must not take that release for the end of a hold: it
// would swallow the next press as the hold's auto-repeat.
TEST_F(X11HotKeysTest, ReleaseOfAPressReportedElsewhereLeavesTheNextPressWhole)
{
    const auto ref = service.registerHotKey(keyK, controlOption, {signature, 7});
    ASSERT_TRUE(ref);
    typist.key(XK_Control_L, true);
    typist.key(XK_Alt_L, true);
    typist.key(XK_k, true);
    ASSERT_TRUE(waitFor(1));
    service.unregisterHotKey(*ref);

    X11HotKeyService other;
    ASSERT_TRUE(other.installHandler());
    std::vector<bool> otherReleases;
    QObject::connect(&other, &HotKeyService::hotKeyEvent,
                     [&](HotKeyId, bool released) { otherReleases.push_back(released); });
    ASSERT_TRUE(other.registerHotKey(keyK, controlOption, {signature, 8}));
    typist.key(XK_k, false);
    typist.key(XK_Alt_L, false);
    typist.key(XK_Control_L, false);
    typist.chord({XK_Control_L, XK_Alt_L, XK_k});
    EXPECT_TRUE(QTest::qWaitFor([&] { return otherReleases.size() >= 2; }, 3000));
    // Time for a stray release, which must not come.
    QTest::qWait(200);
    EXPECT_EQ(otherReleases, (std::vector<bool>{false, true}));
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(X11HotKeysTest, KeyTakenByAnotherProgramIsRefusedWithoutHarm)
{
    Display* other = typist.display();
    const KeyCode j = XKeysymToKeycode(other, XK_j);
    XGrabKey(other, j, ControlMask | Mod1Mask, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
    XSync(other, False);

    EXPECT_FALSE(service.registerHotKey(keyJ, controlOption, {signature, 1}));
    // The service still works for other keys.
    ASSERT_TRUE(service.registerHotKey(keyK, controlOption, {signature, 2}));
    typist.chord({XK_Control_L, XK_Alt_L, XK_k});
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(received[0].id.id, 2u);
}

TEST_F(X11HotKeysTest, DictationShortcutAndEscapeWorkEndToEnd)
{
    Settings settings(test::processRoot() + QStringLiteral("/settings.json"));
    settings.setValue(GlobalShortcut::settingsKey(),
                      QString::fromUtf8(Shortcut{keyK, controlOption, "K"}.toJson()));
    FakeFnKeySource fnKeys;
    test::FakeFnActionClient helper;
    test::FakeClock clock;
    X11HotKeyService hotKeys;
    GlobalShortcut shortcut(settings, true, {hotKeys, fnKeys, helper, clock});
    int presses = 0;
    int escapes = 0;
    shortcut.onPress = [&] { ++presses; };
    shortcut.onEscape = [&] { ++escapes; };
    EXPECT_TRUE(shortcut.error().isEmpty());

    typist.chord({XK_Control_L, XK_Alt_L, XK_k});
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, 3000));

    shortcut.setEscapeRequested(true);
    typist.chord({XK_Escape});
    EXPECT_TRUE(QTest::qWaitFor([&] { return escapes == 1; }, 3000));
    shortcut.shutdown();
}

class CountingWindow : public QWindow {
public:
    int keyPresses = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keyPresses; }
};

TEST_F(X11HotKeysTest, LocalMonitorSeesAndSwallowsKeysOfOurWindows)
{
    CountingWindow window;
    window.resize(200, 100);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 3000));
    EXPECT_TRUE(service.applicationIsActive());

    std::vector<KeyEvent> seen;
    const auto token =
        service.addLocalMonitor(keyMasks::keyDown | keyMasks::keyUp, [&](const KeyEvent& event) {
            seen.push_back(event);
            return event.keyCode != 36; // Return is swallowed
        });
    typist.chord({XK_Return});
    typist.chord({XK_a});
    typist.chord({XK_Shift_L, XK_1});
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 6; }, 3000));
    EXPECT_EQ(seen[0].type, quint32(KeyEvent::keyDown));
    EXPECT_EQ(seen[0].keyCode, 36u);
    EXPECT_EQ(seen[2].keyCode, 0u);
    EXPECT_EQ(seen[2].charactersIgnoringModifiers, QStringLiteral("a"));
    // Shift chooses the character, not the key.
    EXPECT_EQ(seen[4].keyCode, 18u);
    EXPECT_EQ(seen[4].modifierFlags, keyFlags::shift);
    EXPECT_EQ(seen[4].charactersIgnoringModifiers, QStringLiteral("!"));
    EXPECT_EQ(window.keyPresses, 3); // a, Shift and 1 pass on

    service.removeMonitor(token);
    typist.chord({XK_Return});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.keyPresses == 4; }, 3000));
    EXPECT_EQ(seen.size(), 6u);
}

TEST(X11FnKeySourceTest, ReportsFnAndModifierChangesOfTheWholeSession)
{
    Typist typist;
    const unsigned int fnCode = typist.mapFnKey();
    ASSERT_NE(fnCode, 0u);

    X11FnKeySource source;
    ASSERT_TRUE(source.permissionGranted());
    std::vector<KeyEvent> seen;
    ASSERT_TRUE(source.create([&](const KeyEvent& event) {
        seen.push_back(event);
        return true;
    }));
    source.setEnabled(true);
    EXPECT_TRUE(source.isValid());

    typist.keyCode(fnCode, true);
    typist.key(XK_c, true);
    typist.key(XK_c, false);
    typist.keyCode(fnCode, false);
    typist.key(XK_Shift_L, true);
    typist.key(XK_Shift_L, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 6; }, 3000));

    const auto expect = [&](size_t i, quint32 type, quint32 keyCode, quint64 flags) {
        ASSERT_LT(i, seen.size());
        EXPECT_EQ(seen[i].type, type) << "event " << i;
        EXPECT_EQ(seen[i].keyCode, keyCode) << "event " << i;
        EXPECT_EQ(seen[i].modifierFlags, flags) << "event " << i;
    };
    expect(0, KeyEvent::flagsChanged, 63, keyFlags::function);
    expect(1, KeyEvent::keyDown, 8, keyFlags::function);
    expect(2, KeyEvent::keyUp, 8, keyFlags::function);
    expect(3, KeyEvent::flagsChanged, 63, 0);
    expect(4, KeyEvent::flagsChanged, 56, keyFlags::shift);
    expect(5, KeyEvent::flagsChanged, 56, 0);

    source.invalidate();
    EXPECT_FALSE(source.exists());
    typist.keyCode(fnCode, true);
    typist.keyCode(fnCode, false);
    // Time for an event, which must not reach a source that was invalidated.
    QTest::qWait(200);
    EXPECT_EQ(seen.size(), 6u);
}

TEST(X11FnKeySourceTest, FnAloneDrivesTheDictationShortcut)
{
    Typist typist;
    const unsigned int fnCode = typist.mapFnKey();
    ASSERT_NE(fnCode, 0u);
    Settings settings(test::processRoot() + QStringLiteral("/fn-settings.json"));
    settings.setValue(GlobalShortcut::settingsKey(), QString::fromUtf8(Shortcut::functionKey().toJson()));
    X11FnKeySource fnKeys;
    test::FakeFnActionClient helper;
    test::FakeClock clock;
    X11HotKeyService hotKeys;
    GlobalShortcut shortcut(settings, true, {hotKeys, fnKeys, helper, clock});
    ASSERT_EQ(shortcut.shortcut(), Shortcut::functionKey());
    EXPECT_TRUE(shortcut.fnInterceptionActive());
    QStringList events;
    shortcut.onFunctionKey = [&](FunctionKeyPress::Event event) {
        events << QString::fromLatin1(QMetaEnum::fromType<FunctionKeyPress::Event>().valueToKey(int(event)));
    };

    typist.keyCode(fnCode, true);
    typist.keyCode(fnCode, false);
    typist.keyCode(fnCode, true);
    typist.key(XK_c, true);
    typist.key(XK_c, false);
    typist.keyCode(fnCode, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return events.size() >= 4; }, 3000));
    EXPECT_EQ(events, (QStringList{"pressed", "released", "pressed", "chorded"}));
    shortcut.shutdown();
    EXPECT_FALSE(fnKeys.exists());
}

} // namespace
