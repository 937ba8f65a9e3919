/*
 * Checks which key events the shortcut recorder takes and which go on to the application, first
 * with the coordinator alone and then with the ShortcutCapture item in real windows. The
 * coordinator's handle gets an event with the window situation of that moment, returns true to
 * pass it on or false to swallow it, and calls onKey for what is to be recorded. The item tests
 * send events through the fake service's local monitors and watch the key and cancel signals, so
 * they need a platform where a window can become active.
 */
#include "ShortcutFixture.h"

#include "pages/shortcut/ShortcutCapture.h"
#include "pages/shortcut/ShortcutCaptureCoordinator.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace olvarin::test {
namespace {

using pages::ShortcutCapture;
using pages::ShortcutCaptureCoordinator;
using platform::KeyEvent;
namespace keyFlags = platform::keyFlags;

using Situation = ShortcutCaptureCoordinator::Situation;
// Only this situation lets the recorder take keys; in the two below, and with no situation at all,
// events pass.
constexpr Situation keyWindow{.windowIsKey = true, .otherWindow = false};
constexpr Situation notKey{.windowIsKey = false, .otherWindow = false};
constexpr Situation otherWindow{.windowIsKey = true, .otherWindow = true};

KeyEvent event(quint32 type, quint32 keyCode, quint64 flags = 0, bool repeat = false)
{
    return ShortcutServices::key(type, keyCode, flags, repeat);
}

// A modifier's press and release share their type and key code; the flags left after the change
// tell them apart. Code 63 with the function flag is the press, without it the release, and
// commandFnUp still carries command because that key stays down.
const KeyEvent fnDown = event(KeyEvent::flagsChanged, 63, keyFlags::function);
const KeyEvent fnUp = event(KeyEvent::flagsChanged, 63);
const KeyEvent commandDown = event(KeyEvent::flagsChanged, 55, keyFlags::command);
const KeyEvent commandFnDown = event(KeyEvent::flagsChanged, 63, keyFlags::command | keyFlags::function);
const KeyEvent commandFnUp = event(KeyEvent::flagsChanged, 63, keyFlags::command);
const KeyEvent aDown = event(KeyEvent::keyDown, 0);
const KeyEvent aUnderFn = event(KeyEvent::keyDown, 0, keyFlags::function);
const KeyEvent aRepeat = event(KeyEvent::keyDown, 0, 0, true);
const KeyEvent escapeUnderFn = event(KeyEvent::keyDown, 53, keyFlags::function);

// The two expectations are independent: delivered is what handle returns, recorded is whether
// onKey ran. A lone Fn press is delivered but not recorded, and A under Fn is neither.
struct Step {
    KeyEvent event;
    std::optional<Situation> situation;
    bool delivered;
    bool recorded;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

TEST(ShortcutCaptureCoordinator, HandsOnOneEventPerKeyAndSwallowsTheKeysOfItsKeyWindow)
{
    // The result depends on what came before: the same fnUp is swallowed and recorded after fnDown
    // alone, but passes unrecorded once A was pressed in between.
    const std::vector<Sequence> sequences{
        {"Fn alone: the press passes, the release is recorded",
         {{fnDown, keyWindow, true, false}, {fnUp, keyWindow, false, true}}},
        {"Command, then Fn: the gesture starts chorded",
         {{commandDown, keyWindow, true, false},
          {commandFnDown, keyWindow, true, false},
          {commandFnUp, keyWindow, true, false}}},
        {"Fn with A: A is swallowed unrecorded, the release passes",
         {{fnDown, keyWindow, true, false},
          {aUnderFn, keyWindow, false, false},
          {fnUp, keyWindow, true, false}}},
        {"Escape under Fn is recorded",
         {{fnDown, keyWindow, true, false}, {escapeUnderFn, keyWindow, false, true}}},
        {"a held key: its first press only",
         {{aDown, keyWindow, false, true}, {aRepeat, keyWindow, false, false}}},
        {"another window of the application",
         {{aDown, otherWindow, true, false}, {fnDown, otherWindow, true, false}}},
        {"the window is not key", {{aDown, notKey, true, false}}},
        {"the recorder has no window", {{aDown, std::nullopt, true, false}}},
        {"a modifier alone passes", {{commandDown, keyWindow, true, false}}},
    };
    for (const Sequence& sequence : sequences) {
        // A new coordinator for each sequence, because it remembers the gesture between steps. The
        // Escape sequence ends with Fn still down, which would otherwise leak into the next one.
        ShortcutCaptureCoordinator coordinator;
        std::vector<quint32> recorded;
        coordinator.onKey = [&](const KeyEvent& key) { recorded.push_back(key.keyCode); };
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            // Emptied before each step, so the size counts the calls made by this step alone.
            recorded.clear();
            EXPECT_EQ(coordinator.handle(step.event, step.situation), step.delivered)
                << sequence.name << ", step " << i;
            EXPECT_EQ(recorded.size(), step.recorded ? 1u : 0u) << sequence.name << ", step " << i;
            if (step.recorded && !recorded.empty()) {
                EXPECT_EQ(recorded.front(), step.event.keyCode) << sequence.name;
            }
        }
    }
}

TEST(ShortcutCaptureCoordinator, StopRemovesOnlyItsMonitorAndAHandlerOutlivingItPassesEverything)
{
    platform::FakeHotKeyService hotKeys;
    auto coordinator = std::make_unique<ShortcutCaptureCoordinator>();
    // Runs before the recorder's monitor and ends the recorder, as ending
    // capture does, while the service still holds a copy of its handler.
    hotKeys.addLocalMonitor(platform::keyMasks::keyDown, [&](const KeyEvent&) {
        // This monitor stays registered for the later sends, where resetting the empty pointer
        // does nothing and the key simply passes on.
        coordinator.reset();
        return true;
    });
    int recorded = 0;
    coordinator->onKey = [&](const KeyEvent&) { ++recorded; };
    // The situation given would make a live recorder swallow and record the key, so a key that
    // passes unrecorded shows that the leftover handler no longer acts.
    coordinator->start(hotKeys, [](const KeyEvent&) { return std::optional(keyWindow); });
    EXPECT_EQ(hotKeys.monitorCount(), 2u);
    EXPECT_TRUE(hotKeys.sendLocal(aDown));
    EXPECT_EQ(recorded, 0);
    // What remains is the test's own monitor.
    EXPECT_EQ(hotKeys.monitorCount(), 1u);

    ShortcutCaptureCoordinator second;
    second.onKey = [&](const KeyEvent&) { ++recorded; };
    second.start(hotKeys, [](const KeyEvent&) { return std::optional(keyWindow); });
    EXPECT_FALSE(hotKeys.sendLocal(aDown));
    EXPECT_EQ(recorded, 1);
    second.stop();
    // A second stop has nothing left to remove and must not take away the other monitor.
    second.stop();
    EXPECT_EQ(hotKeys.monitorCount(), 1u);
    EXPECT_TRUE(hotKeys.sendLocal(aDown));
    EXPECT_EQ(recorded, 1);
}

class ShortcutCaptureItem : public ::testing::Test {
protected:
    ShortcutCaptureItem()
    {
        window.resize(200, 100);
        capture = new ShortcutCapture(window.contentItem());
        capture->setService(services.service.get());
        window.show();
        window.requestActivate();
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Works on a copy, so the shared event constants stay without a window.
    KeyEvent inWindow(KeyEvent key) const
    {
        key.window = &window;
        return key;
    }

    // Declared before the window, so the service still exists while the window and its items are
    // destroyed.
    ShortcutServices services;
    QQuickWindow window;
    // A raw pointer, since some tests delete the item themselves to see what its destruction
    // undoes.
    ShortcutCapture* capture = nullptr;
};

TEST_F(ShortcutCaptureItem, RecordsKeysOfItsActiveWindowAndCancelsWhenItTurnsInactive)
{
    QSignalSpy keys(capture, &ShortcutCapture::key);
    QSignalSpy cancels(capture, &ShortcutCapture::cancel);
    EXPECT_FALSE(services.hotKeys.sendLocal(inWindow(aDown)));
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.front().front().value<pages::CapturedKey>().keyCode(), 0u);

    // A key of another window passes untouched.
    QWindow other;
    KeyEvent elsewhere = aDown;
    elsewhere.window = &other;
    EXPECT_TRUE(services.hotKeys.sendLocal(elsewhere));
    EXPECT_EQ(keys.size(), 1);

    // Another window taking the focus cancels, once; keys then pass.
    other.resize(50, 50);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(cancels.size(), 1);
    EXPECT_TRUE(services.hotKeys.sendLocal(inWindow(aDown)));
    EXPECT_EQ(keys.size(), 1);
}

TEST_F(ShortcutCaptureItem, ClaimsKeysBeforeTheShortcutsOfItsWindowOnly)
{
    // Qt sends this event before it matches shortcuts; accepting it makes the key an ordinary key
    // press instead of a shortcut.
    QKeyEvent own(QEvent::ShortcutOverride, Qt::Key_F, Qt::ControlModifier);
    // Events start out accepted, so without this the check below would pass even if nothing had
    // claimed the key.
    own.ignore();
    QCoreApplication::sendEvent(window.contentItem(), &own);
    EXPECT_TRUE(own.isAccepted());

    QQuickWindow other;
    QKeyEvent elsewhere(QEvent::ShortcutOverride, Qt::Key_F, Qt::ControlModifier);
    elsewhere.ignore();
    QCoreApplication::sendEvent(other.contentItem(), &elsewhere);
    EXPECT_FALSE(elsewhere.isAccepted());

    // The claim must end with the item, or the window's own shortcuts would stay blocked.
    delete capture;
    QKeyEvent after(QEvent::ShortcutOverride, Qt::Key_F, Qt::ControlModifier);
    after.ignore();
    QCoreApplication::sendEvent(window.contentItem(), &after);
    EXPECT_FALSE(after.isAccepted());
}

TEST_F(ShortcutCaptureItem, GoingAwayRemovesItsMonitor)
{
    // Compared with the count at the start, so the check does not depend on which other monitors
    // are registered.
    const size_t before = services.hotKeys.monitorCount();
    delete capture;
    EXPECT_EQ(services.hotKeys.monitorCount(), before - 1);
    EXPECT_TRUE(services.hotKeys.sendLocal(inWindow(aDown)));
}

} // namespace
} // namespace olvarin::test
