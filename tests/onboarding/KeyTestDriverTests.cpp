/*
 * Drives the onboarding's key test and microphone check with fake key presses and plain sound
 * levels, and reads the outcome from the flow. While its step is shown, KeyTestDriver takes over
 * the shortcut's callbacks: a press moves the test from waiting to listening, accepted speech to
 * spoke, and a second press to passed, after which the flow moves on 1.2 s later. The fixture's
 * dictations counter sits in the callbacks that were there before, so it rises only when a press
 * gets past the driver. Calls come in the order appear(), presses and levels, disappear().
 */
#include "onboarding/flow/OnboardingFlow.h"
#include "onboarding/steps/KeyTestDriver.h"
#include "onboarding/steps/MicrophoneCheck.h"

#include "core/Settings.h"
#include "platform/hotkeys/FakeFnKeySource.h"
#include "platform/hotkeys/FakeHotKeyService.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"
#include "system/shortcut/FakeFnActionClient.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::onboarding;
using namespace std::chrono_literals;
using KeyTest = OnboardingFlow::KeyTest;
using Step = OnboardingFlow::Step;
using platform::KeyEvent;

namespace {

// The flow needs a meter, but these tests hand their levels straight to hear(), so nothing has to
// listen.
struct IdleMeter final : StepMeter {
    void start() override {}
    void stop() override {}
};
struct IdleSound final : StepSound {
    void page(int, bool, bool) override {}
    void stop() override {}
};

// Serves both as the room's floor, when it is the first level, and as silence afterwards; the loud
// level counts as voiced against that floor.
constexpr double quiet = 0.05;
constexpr double loud = 0.9;

// The key step's test over a real shortcut service with fake hot keys, the
// flow at the key step and a fake clock.
class KeyStepTest : public ::testing::Test {
protected:
    KeyStepTest() : settings(test::processRoot() + QStringLiteral("/settings.json"))
    {
        // Written after the flow member has been built, which works because the flow takes its
        // step from the settings when asked.
        settings.setValue(QStringLiteral("onboardingStep"), int(Step::key));
        // These stand for normal dictation and must be in place before appear(), which keeps them
        // to give back later.
        shortcut.onPress = [this] { ++dictations; };
        shortcut.onFunctionKey = [this](FunctionKeyPress::Event) { ++dictations; };
        driver.setFlow(&flow);
        driver.setShortcut(&shortcut);
    }

    void pressShortcut()
    {
        // Read at the time of the press, so the helper still works after a test has recorded
        // another shortcut.
        const Shortcut current = shortcut.shortcut();
        ASSERT_TRUE(hotKeys.sendHotKey(current.keyCode, current.modifiers, false));
        // Lets events that the press posted run before the release is sent.
        QCoreApplication::processEvents();
        hotKeys.sendHotKey(current.keyCode, current.modifiers, true);
        QCoreApplication::processEvents();
    }
    void levels(int count, double level)
    {
        for (int i = 0; i < count; ++i)
            driver.hear(level);
    }
    // The room's floor, then speech that the rule accepts.
    void speak()
    {
        // The first level heard only sets the floor, so it has to be a quiet one; starting loud
        // would raise the floor to the level of the speech.
        levels(1, quiet);
        // The driver's own constants keep this helper valid when the rule changes, while the table
        // of cases below pins the numbers 12 and 15.
        levels(KeyTestDriver::voicedNeeded, loud);
        levels(KeyTestDriver::quietNeeded, quiet);
    }

    Settings settings;
    test::FakeClock clock;
    platform::FakeHotKeyService hotKeys;
    platform::FakeFnKeySource fnKeys;
    test::FakeFnActionClient helper;
    // Holds references to the fakes and the clock, so those are declared above it and outlive it.
    GlobalShortcut shortcut{settings, true, GlobalShortcut::Services{hotKeys, fnKeys, helper, clock}};
    IdleMeter meter;
    IdleSound sound;
    OnboardingFlow flow{settings, meter, sound, clock, [] { return false; }};
    // Declared after the shortcut and the flow it points to, so it is destroyed before them.
    KeyTestDriver driver{clock};
    int dictations = 0;
};

TEST_F(KeyStepTest, PressSpeakPressPassesAndMovesOnWithoutDictating)
{
    driver.appear();
    EXPECT_EQ(flow.keyTest(), KeyTest::waiting);
    pressShortcut();
    EXPECT_EQ(flow.keyTest(), KeyTest::listening);
    // A second press before speech changes nothing.
    pressShortcut();
    // Without accepted speech in between, a press is neither a pass nor a way back to waiting.
    EXPECT_EQ(flow.keyTest(), KeyTest::listening);
    speak();
    EXPECT_EQ(flow.keyTest(), KeyTest::spoke);
    pressShortcut();
    EXPECT_EQ(flow.keyTest(), KeyTest::passed);
    // Passing alone does not leave the step; the flow moves on only when the 1200 ms are over.
    EXPECT_EQ(flow.step(), Step::key);
    clock.advance(1200ms);
    EXPECT_EQ(flow.step(), Step::tryIt);
    // Three presses did their work and one was ignored, but none of the four reached the callbacks
    // of normal dictation.
    EXPECT_EQ(dictations, 0);
}

TEST_F(KeyStepTest, SpeechRuleNeedsTwelveVoicedThenFifteenQuietInARow)
{
    // Each run is a count and a level, and the runs are heard in the order given.
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> runs;
        KeyTest expected;
    };
    // Voiced levels add up over pauses, quiet ones must follow each other. Bursts of 6 and 6 with
    // 5 quiet between them make the 12 needed, whereas 14 quiet, one loud and 14 quiet are 28
    // quiet levels but never 15 in a row.
    const Case cases[] = {
        {"eleven voiced, then long silence", {{1, quiet}, {11, loud}, {200, quiet}}, KeyTest::listening},
        {"twelve voiced, fifteen quiet", {{1, quiet}, {12, loud}, {15, quiet}}, KeyTest::spoke},
        {"twelve voiced, fourteen quiet", {{1, quiet}, {12, loud}, {14, quiet}}, KeyTest::listening},
        {"a voiced level restarts the quiet count",
         {{1, quiet}, {12, loud}, {14, quiet}, {1, loud}, {14, quiet}},
         KeyTest::listening},
        {"voiced in two bursts count together",
         {{1, quiet}, {6, loud}, {5, quiet}, {6, loud}, {15, quiet}},
         KeyTest::spoke},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Appearing again puts the test back to waiting and its counts to zero, so that one case
        // leaves nothing to the next.
        driver.appear();
        pressShortcut();
        for (const auto& [count, level] : c.runs)
            levels(count, level);
        EXPECT_EQ(flow.keyTest(), c.expected);
    }
    // Levels outside listening are ignored.
    driver.appear();
    // The same speech that would pass after a press, but without one the test is still waiting.
    speak();
    EXPECT_EQ(flow.keyTest(), KeyTest::waiting);
}

TEST_F(KeyStepTest, BorrowsTheCallbacksOnceAndGivesThemBackAsTheyWere)
{
    // The second call must not take the driver's own callbacks for the ones to give back; if it
    // did, the press after disappear() would not be counted as a dictation.
    driver.appear();
    driver.appear();
    driver.disappear();
    pressShortcut();
    EXPECT_EQ(dictations, 1);

    // Absent callbacks stay absent.
    shortcut.onPress = nullptr;
    shortcut.onFunctionKey = nullptr;
    KeyTestDriver second{clock};
    second.setFlow(&flow);
    second.setShortcut(&shortcut);
    second.appear();
    // The driver sets its callback even where there was none before, so the test works without
    // dictation being set up.
    EXPECT_TRUE(shortcut.onPress);
    second.disappear();
    // Giving back an absent callback means leaving it empty again, not leaving the driver's own
    // one behind.
    EXPECT_FALSE(shortcut.onPress);
    EXPECT_FALSE(shortcut.onFunctionKey);
}

TEST_F(KeyStepTest, KeyCapFlashesForACombinationAndFollowsFn)
{
    driver.appear();
    pressShortcut();
    // The release has already been sent, yet the cap stays down: for a combination it is a flash
    // of 160 ms counted by the clock, checked here at 159 and 160.
    EXPECT_TRUE(driver.down());
    clock.advance(159ms);
    EXPECT_TRUE(driver.down());
    clock.advance(1ms);
    EXPECT_FALSE(driver.down());

    // Fn can end in two ways, by its release or by being used in a chord, and either one must
    // raise the cap.
    for (const auto end : {FunctionKeyPress::Event::released, FunctionKeyPress::Event::chorded}) {
        shortcut.onFunctionKey(FunctionKeyPress::Event::pressed);
        // Much longer than the 160 ms flash, so the cap is held by the key itself and not by a
        // timer.
        clock.advance(1s);
        EXPECT_TRUE(driver.down());
        shortcut.onFunctionKey(end);
        EXPECT_FALSE(driver.down());
    }
}

TEST_F(KeyStepTest, CaptureEscapeRefusedKeyRefusedRegistrationAndSuccess)
{
    driver.appear();
    pressShortcut();
    ASSERT_EQ(flow.keyTest(), KeyTest::listening);
    const Shortcut before = shortcut.shortcut();

    // Capture starts from listening, so that the steps below can show that only a new shortcut
    // resets the test.
    driver.changeKey();
    ASSERT_TRUE(shortcut.capturing());
    // A letter alone makes no shortcut.
    EXPECT_TRUE(driver.captureKey(KeyEvent{KeyEvent::keyDown, 0, 0, false, QStringLiteral("a")}));
    EXPECT_EQ(driver.captureError(),
              QStringLiteral("Tap Fn alone, or include Super, Ctrl, or Alt with another key."));
    // A refused key gives a message but does not end capture, so the user can try again at once.
    EXPECT_TRUE(shortcut.capturing());

    // A combination the desktop refuses: capture goes on, the old shortcut stays.
    hotKeys.setUnavailable(40, 0x1000);
    driver.captureKey(
        KeyEvent{KeyEvent::keyDown, 40, platform::keyFlags::control, false, QStringLiteral("k")});
    EXPECT_TRUE(shortcut.capturing());
    EXPECT_EQ(shortcut.shortcut(), before);
    EXPECT_EQ(flow.keyTest(), KeyTest::listening);

    // Escape ends capture and changes nothing.
    driver.captureKey(KeyEvent{KeyEvent::keyDown, 53, 0, false, {}});
    EXPECT_FALSE(shortcut.capturing());
    // Escape also clears the message left by the refused keys.
    EXPECT_TRUE(driver.captureError().isEmpty());
    EXPECT_EQ(shortcut.shortcut(), before);
    EXPECT_EQ(flow.keyTest(), KeyTest::listening);

    // Success: the new shortcut, capture over and the test starts again.
    driver.changeKey();
    // From here the earlier progress no longer counts: it was made with another key, so the test
    // goes back to waiting.
    driver.captureKey(
        KeyEvent{KeyEvent::keyDown, 2, platform::keyFlags::control, false, QStringLiteral("d")});
    EXPECT_FALSE(shortcut.capturing());
    EXPECT_EQ(shortcut.shortcut().keyCode, 2u);
    EXPECT_EQ(flow.keyTest(), KeyTest::waiting);
    EXPECT_FALSE(driver.atDefault());
    // The helper presses whatever shortcut is current, so this also proves that the new
    // combination was really registered.
    pressShortcut();
    EXPECT_EQ(flow.keyTest(), KeyTest::listening);
    EXPECT_EQ(dictations, 0);
}

TEST_F(KeyStepTest, ResetWithinTheAdvanceReturnsToWaitingAndStays)
{
    // Registered before the driver appears, so the test begins with a shortcut that is not the
    // default.
    ASSERT_TRUE(shortcut.registerShortcut(Shortcut::functionKey()));
    GlobalShortcut& fn = shortcut;
    KeyTestDriver& onFn = driver;
    onFn.appear();
    EXPECT_FALSE(onFn.atDefault());
    fn.onFunctionKey(FunctionKeyPress::Event::pressed);
    fn.onFunctionKey(FunctionKeyPress::Event::released);
    onFn.hear(quiet);
    for (int i = 0; i < 12; ++i)
        onFn.hear(loud);
    for (int i = 0; i < 15; ++i)
        onFn.hear(quiet);
    // The press alone passes the test; no release is needed.
    fn.onFunctionKey(FunctionKeyPress::Event::pressed);
    ASSERT_EQ(flow.keyTest(), KeyTest::passed);

    // Half of the 1200 ms before the flow moves on. The reset must withdraw that advance: 600 ms
    // plus the 2 s below is well past it, and the key step has to remain.
    clock.advance(600ms);
    onFn.resetShortcut();
    EXPECT_EQ(fn.shortcut(), Shortcut::defaultShortcut());
    EXPECT_TRUE(onFn.atDefault());
    EXPECT_EQ(flow.keyTest(), KeyTest::waiting);
    clock.advance(2s);
    EXPECT_EQ(flow.step(), Step::key);
    EXPECT_EQ(dictations, 0);
}

TEST_F(KeyStepTest, LeavingWhileCapturingEndsCaptureAndRestoresDictation)
{
    driver.appear();
    driver.changeKey();
    ASSERT_TRUE(shortcut.capturing());
    // Leaving does two things here, ending the capture and giving the callbacks back; the press
    // that follows needs both to count as a dictation.
    driver.disappear();
    EXPECT_FALSE(shortcut.capturing());
    pressShortcut();
    EXPECT_EQ(dictations, 1);
}

// A key step left for another one may still be fading out while the next
// key step listens: only the shown one counts what the microphone hears.
TEST_F(KeyStepTest, ALeftDriverHearsNothingWhileTheNextOneListens)
{
    // This driver is left but still points to the same flow and shortcut as the next one, which is
    // what makes mixing them up possible.
    driver.appear();
    driver.disappear();
    KeyTestDriver next{clock};
    next.setFlow(&flow);
    next.setShortcut(&shortcut);
    next.appear();
    pressShortcut();
    ASSERT_EQ(flow.keyTest(), KeyTest::listening);
    // Feeds the fixture's driver, not the next one. Both report to one flow, so if the left driver
    // still counted, the flow would show spoke.
    speak();
    EXPECT_EQ(flow.keyTest(), KeyTest::listening);
    next.disappear();
    pressShortcut();
    EXPECT_EQ(dictations, 1);
}

TEST_F(KeyStepTest, MicrophoneCheckHearsSpeechAndMovesOnOnlyWhileStillHeard)
{
    settings.setValue(QStringLiteral("onboardingStep"), int(Step::microphone));
    // Set to true first, so that the check clearing it can be seen.
    flow.setMicHeard(true);
    MicrophoneCheck check;
    check.setFlow(&flow);
    // Each appearance starts listening again.
    EXPECT_FALSE(flow.micHeard());
    // A loud first level only sets the floor; six voiced among the last twelve are needed.
    check.hear(loud);
    // If the first loud level counted as voiced, these five would make six and the speech would be
    // accepted.
    for (int i = 0; i < 5; ++i)
        check.hear(loud);
    EXPECT_FALSE(flow.micHeard());
    check.hear(quiet);
    // Six loud levels after one quiet one lie within the last twelve heard, which is enough.
    for (int i = 0; i < 6; ++i)
        check.hear(loud);
    EXPECT_TRUE(flow.micHeard());
    // The wait before moving on is the same 1.2 s as in the key test, checked one millisecond on
    // either side.
    clock.advance(1199ms);
    EXPECT_EQ(flow.step(), Step::microphone);
    clock.advance(1ms);
    EXPECT_EQ(flow.step(), Step::key);
}

} // namespace
