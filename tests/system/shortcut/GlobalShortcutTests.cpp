/*
 * Runs GlobalShortcut against fakes for the hot keys, the Fn event filter, the reservation helper
 * and the clock, and checks which of them it uses for a given shortcut. Ordinary combinations go
 * through registered hot keys; Fn alone goes through the filter plus the helper, with a periodic
 * check on the clock. Callbacks append words to a shared list that the tests compare. Hot key and
 * filter events are posted, so they reach that list once the event loop has been run, whereas
 * events from the in-application monitor act at once.
 */
#include "system/shortcut/GlobalShortcut.h"

#include "FakeFnActionClient.h"
#include "core/Settings.h"
#include "platform/hotkeys/FakeFnKeySource.h"
#include "platform/hotkeys/FakeHotKeyService.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <semaphore>
#include <thread>

using namespace olvarin;
using platform::KeyEvent;
namespace keyFlags = platform::keyFlags;
using Event = FunctionKeyPress::Event;
using namespace std::chrono_literals;

namespace {

// Shortcut modifiers use other bits than keyFlags: 0x100 is Super, 0x200 Shift, 0x800 Alt and
// 0x1000 Ctrl. So 0x1200 below is Ctrl+Shift, and the default's 0x1800 is Ctrl+Alt.
const Shortcut optionSpace{49, 0x800, "Space"};
const Shortcut controlShiftK{40, 0x1200, "K"};

const KeyEvent fnDown{KeyEvent::flagsChanged, 63, keyFlags::function, false, {}};
const KeyEvent fnUp{KeyEvent::flagsChanged, 63, 0, false, {}};
const KeyEvent cDown{KeyEvent::keyDown, 8, keyFlags::function, false, "c"};

KeyEvent key(quint32 type, quint32 keyCode, quint64 flags = 0, bool repeat = false)
{
    return KeyEvent{type, keyCode, flags, repeat, {}};
}

class GlobalShortcutTest : public ::testing::Test {
protected:
    GlobalShortcutTest() : settings(test::processRoot() + QStringLiteral("/settings.json")) {}

    // Callbacks are attached after construction, so nothing that happens during start-up is
    // recorded. A second call builds the new service before the old one is destroyed, so both
    // briefly share the same fakes; the test that calls this in a loop passes false for
    // monitoring. With no queue given, helper calls can be checked as soon as this returns.
    GlobalShortcut& make(bool monitoring = true, FnHelperQueue* queue = nullptr)
    {
        shortcut = std::make_unique<GlobalShortcut>(
            settings, monitoring, GlobalShortcut::Services{hotKeys, fnKeys, helper, clock, queue});
        shortcut->onPress = [this] { events << QStringLiteral("press"); };
        shortcut->onEscape = [this] { events << QStringLiteral("escape"); };
        shortcut->onFinish = [this] { events << QStringLiteral("finish"); };
        shortcut->onFunctionKey = [this](Event event) {
            // Indexed by the enum's value, so the order must match pressed, released, chorded. A
            // further enumerator would read past the end of the array.
            const char* names[] = {"fn pressed", "fn released", "fn chorded"};
            events << QString::fromLatin1(names[int(event)]);
        };
        return *shortcut;
    }

    // A service whose stored shortcut is the Fn key alone.
    GlobalShortcut& makeWithFn()
    {
        // Must come before make(), because the service reads its stored shortcut while being
        // constructed.
        storeShortcut(Shortcut::functionKey().toJson());
        return make();
    }

    void storeShortcut(const QByteArray& json)
    {
        settings.setValue(GlobalShortcut::settingsKey(), QString::fromUtf8(json));
    }
    std::optional<Shortcut> storedShortcut() const
    {
        const QVariant value = settings.value(GlobalShortcut::settingsKey());
        return value.isValid() ? Shortcut::fromJson(value.toString().toUtf8()) : std::nullopt;
    }

    // Runs the work the event handlers posted.
    void settle() { QCoreApplication::processEvents(); }

    // A hot key's press (and release), delivered as the system would.
    void hotKey(quint32 keyCode, quint32 modifiers, bool released)
    {
        // A failed ASSERT leaves just this helper, not the calling test, so later expectations
        // still run.
        ASSERT_TRUE(hotKeys.sendHotKey(keyCode, modifiers, released))
            << "key " << keyCode << " not registered";
        settle();
    }

    // Returns whether the event goes on to the application; false means the filter swallowed it.
    // That answer is known before settle() delivers the posted callbacks.
    bool tap(const KeyEvent& event)
    {
        const bool passed = fnKeys.send(event);
        settle();
        return passed;
    }

    Settings settings;
    platform::FakeHotKeyService hotKeys;
    platform::FakeFnKeySource fnKeys;
    test::FakeFnActionClient helper;
    test::FakeClock clock;
    ThreadedFnHelperQueue threadedQueue;
    // Declared after the settings, fakes and queue, so it is destroyed before the things it was
    // built on.
    std::unique_ptr<GlobalShortcut> shortcut;
    QStringList events;
};

TEST_F(GlobalShortcutTest, FreshSettingsRegisterCtrlAltSpaceWithoutTheFnHelper)
{
    GlobalShortcut& service = make();
    EXPECT_EQ(service.shortcut(), (Shortcut{49, 0x1800, "Space"}));
    EXPECT_EQ(service.shortcut(), Shortcut::defaultShortcut());
    EXPECT_EQ(service.shortcut().label(), QStringLiteral("Ctrl+Alt+Space"));
    EXPECT_TRUE(hotKeys.isRegistered(49, 0x1800));
    EXPECT_TRUE(helper.calls.isEmpty());
    EXPECT_FALSE(fnKeys.exists());
    // The periodic check belongs to the Fn path, so an ordinary combination leaves no timer
    // running.
    EXPECT_EQ(clock.pendingTimers(), 0u);
    EXPECT_TRUE(service.error().isEmpty());
    // The default is written back.
    EXPECT_EQ(storedShortcut(), Shortcut::defaultShortcut());

    hotKey(49, 0x1800, false);
    hotKey(49, 0x1800, true);
    // The release adds no entry; it just readies the key for its next press.
    EXPECT_EQ(events, QStringList{"press"});
}

TEST_F(GlobalShortcutTest, AJournalLeftBehindIsGivenBackWhateverTheShortcut)
{
    helper.journalLeft = true;
    storeShortcut(controlShiftK.toJson());
    make();
    // A pending journal leads to a recovery, but no launch follows because this shortcut does not
    // need Fn reserved.
    EXPECT_EQ(helper.calls, QStringList{"recover"});
    EXPECT_TRUE(hotKeys.isRegistered(40, 0x1200));
    EXPECT_FALSE(fnKeys.exists());
}

TEST_F(GlobalShortcutTest, StoredFnRecoversFirstAndReservesFn)
{
    GlobalShortcut& service = makeWithFn();
    EXPECT_EQ(service.shortcut(), Shortcut::functionKey());
    EXPECT_EQ(service.shortcut().label(), QStringLiteral("Fn"));
    // With Fn stored, recovery runs even though journalLeft is false, and it has to come before
    // the new reservation.
    EXPECT_EQ(helper.calls, (QStringList{"recover", "launch"}));
    EXPECT_TRUE(hotKeys.handlerInstalled());
    // Fn alone is never registered as a hot key here. The handler is still installed, since Escape
    // and Enter may be needed later.
    EXPECT_TRUE(hotKeys.registeredKeys().empty());
    EXPECT_TRUE(fnKeys.exists());
    EXPECT_TRUE(fnKeys.enabled());
    EXPECT_TRUE(service.fnInterceptionActive());
    EXPECT_FALSE(service.fnNeedsAccessibility());
    EXPECT_TRUE(service.fnError().isEmpty());
    EXPECT_EQ(storedShortcut(), Shortcut::functionKey());
}

TEST_F(GlobalShortcutTest, StartUpNeverWaitsForTheHelperAndFnWaitsForTheReservation)
{
    // Each launch takes one permit. Recovery and reservation are two launches, which is why two
    // permits are released later.
    std::counting_semaphore<> gate(0);
    helper.whileStarting = [&] { gate.acquire(); };
    storeShortcut(Shortcut::functionKey().toJson());
    GlobalShortcut& service = make(true, &threadedQueue);

    // Both launches are held back, yet the service is up.
    EXPECT_TRUE(hotKeys.handlerInstalled());
    EXPECT_TRUE(fnKeys.exists());
    EXPECT_FALSE(service.fnInterceptionActive());
    tap(fnDown);
    tap(fnUp);
    EXPECT_TRUE(events.isEmpty()) << "no Fn press reaches the session before the reservation holds";

    gate.release(2);
    // Waits at most 500 × 10 ms, about five seconds. Settling inside the loop lets work posted to
    // this thread run, which sleeping alone would not.
    for (int attempt = 0; attempt < 500 && !service.fnInterceptionActive(); ++attempt) {
        QThread::msleep(10);
        settle();
    }
    EXPECT_TRUE(service.fnInterceptionActive());
    EXPECT_EQ(helper.calls, (QStringList{"recover", "launch"}));
    EXPECT_TRUE(service.fnError().isEmpty());
    // The same press that was ignored before the reservation is now swallowed and reported.
    EXPECT_FALSE(tap(fnDown));
    EXPECT_EQ(events, QStringList{"fn pressed"});
}

TEST_F(GlobalShortcutTest, ShutdownDuringALaunchWaitsForItAndGivesFnBack)
{
    std::counting_semaphore<> gate(0);
    helper.whileStarting = [&] { gate.acquire(); };
    storeShortcut(Shortcut::functionKey().toJson());
    GlobalShortcut& service = make(true, &threadedQueue);
    // shutdown() blocks this thread until the launches finish, so another thread has to open the
    // gate. The delay gives shutdown() time to start waiting first.
    std::thread opener([&] {
        std::this_thread::sleep_for(100ms);
        gate.release(2);
    });
    service.shutdown();
    opener.join();
    // The release comes after the launch, so a reservation completed during shutdown is not left
    // behind.
    EXPECT_EQ(helper.calls, (QStringList{"recover", "launch", "release"}));
    EXPECT_FALSE(helper.holding());
    // Gives anything the launch posted a chance to run, to show that it cannot turn interception
    // back on.
    settle();
    EXPECT_FALSE(service.fnInterceptionActive()) << "the late launch's outcome changes nothing";
    EXPECT_FALSE(fnKeys.exists());
}

TEST_F(GlobalShortcutTest, UnreadableOrUnacceptableStoredShortcutFallsBackToTheDefault)
{
    // In turn: broken JSON, a missing keyLabel, Escape on its own, and Ctrl+V, where 4096 is
    // 0x1000. The last two parse but are refused as shortcuts.
    for (const QByteArray& stored :
         {QByteArray("{not json"), QByteArray(R"({"keyCode":40,"modifiers":4096})"),
          QByteArray(R"({"keyCode":53,"modifiers":0,"keyLabel":"Esc"})"),
          QByteArray(R"({"keyCode":9,"modifiers":4096,"keyLabel":"V"})")}) {
        storeShortcut(stored);
        EXPECT_EQ(make(false).shortcut(), Shortcut::defaultShortcut()) << stored.constData();
    }
    // A stored number instead of JSON text must also end in the default.
    settings.setValue(GlobalShortcut::settingsKey(), 42);
    EXPECT_EQ(make(false).shortcut(), Shortcut::defaultShortcut());
}

TEST_F(GlobalShortcutTest, SettingsFileWrittenEarlierKeepsItsShortcut)
{
    // The shortcut is JSON text stored as a string inside the settings JSON, hence the escaped
    // quotes. 6144 is 0x1800, which reads as Ctrl+Alt. These literals pin the key and format, so
    // changing either would lose shortcuts already saved.
    const std::vector<std::pair<QByteArray, QString>> files{
        {R"({"dictationShortcut": "{\"keyCode\":2,\"modifiers\":6144,\"keyLabel\":\"D\"}"})", "Ctrl+Alt+D"},
        {R"({"dictationShortcut": "{\"keyCode\":63,\"modifiers\":0,\"keyLabel\":\"Fn\"}"})", "Fn"},
    };
    int index = 0;
    for (const auto& [contents, label] : files) {
        // The index is raised first, giving earlier-1.json and earlier-2.json, so neither case
        // sees the other's settings.
        const QString path = test::processRoot() + QStringLiteral("/earlier-%1.json").arg(++index);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        Settings earlier(path);
        GlobalShortcut service(earlier, false, {hotKeys, fnKeys, helper, clock});
        EXPECT_EQ(service.shortcut().label(), label);
        EXPECT_EQ(service.shortcut().isFunctionKey(), label == QStringLiteral("Fn"));
    }
}

TEST_F(GlobalShortcutTest, PassiveServiceTouchesNothing)
{
    storeShortcut(controlShiftK.toJson());
    // With monitoring off the stored shortcut is still read, but no handler, monitor, timer or
    // helper is started.
    GlobalShortcut& service = make(false);
    EXPECT_EQ(service.shortcut(), controlShiftK);
    EXPECT_TRUE(helper.calls.isEmpty());
    EXPECT_FALSE(hotKeys.handlerInstalled());
    EXPECT_EQ(hotKeys.monitorCount(), 0u);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(GlobalShortcutTest, StoredCombinationIsAHotKeyPressedOncePerRelease)
{
    storeShortcut(controlShiftK.toJson());
    GlobalShortcut& service = make();
    EXPECT_EQ(service.shortcut(), controlShiftK);
    EXPECT_EQ(service.shortcut().label(), QStringLiteral("Ctrl+Shift+K"));
    EXPECT_TRUE(hotKeys.isRegistered(40, 0x1200));
    EXPECT_FALSE(fnKeys.exists());
    EXPECT_EQ(clock.pendingTimers(), 0u);

    hotKey(40, 0x1200, false);
    // A second press without a release between is ignored. The release below re-arms the key, so
    // the third press counts.
    hotKey(40, 0x1200, false); // held: auto-repeat
    EXPECT_EQ(events, QStringList{"press"});
    hotKey(40, 0x1200, true);
    hotKey(40, 0x1200, false);
    EXPECT_EQ(events, (QStringList{"press", "press"}));
}

TEST_F(GlobalShortcutTest, FnWithAModifierIsAnOrdinaryCombination)
{
    // Key 63 means the Fn path just when it has no modifiers. With 0x100 added it is registered
    // like other combinations and needs no filter.
    storeShortcut(Shortcut{63, 0x100, "Fn"}.toJson());
    GlobalShortcut& service = make();
    EXPECT_TRUE(hotKeys.isRegistered(63, 0x100));
    EXPECT_EQ(service.shortcut().label(), QStringLiteral("Super+Fn"));
    EXPECT_FALSE(fnKeys.exists());
}

TEST_F(GlobalShortcutTest, HandlerFailureLeavesNoKeysAndSaysSo)
{
    hotKeys.setHandlerFails(true);
    GlobalShortcut& service = make();
    EXPECT_EQ(service.error(), QStringLiteral("Couldn’t listen for shortcuts. Use the recording button."));
    // Keys are not even attempted without a handler, since nothing could receive their presses.
    EXPECT_EQ(hotKeys.registrationAttempts(), 0);
    EXPECT_EQ(hotKeys.monitorCount(), 0u);
    EXPECT_FALSE(fnKeys.exists());
    EXPECT_EQ(service.shortcut(), Shortcut::defaultShortcut());
}

TEST_F(GlobalShortcutTest, FailedRecoveryIsReportedAndStartUpGoesOn)
{
    // The fake throws this for recovery and launch alike, so Fn is never reserved. The handler and
    // filter are set up regardless, which leaves the service running with an error to show.
    helper.launchFailure =
        QStringLiteral("Another Olvarin window is managing Fn. Quit the other copy first.");
    GlobalShortcut& service = makeWithFn();
    EXPECT_EQ(service.fnError(), helper.launchFailure);
    EXPECT_TRUE(hotKeys.handlerInstalled());
    EXPECT_TRUE(fnKeys.exists());
    EXPECT_FALSE(service.fnInterceptionActive());
}

TEST_F(GlobalShortcutTest, FailedRegistrationKeepsThePreviousShortcut)
{
    GlobalShortcut& service = makeWithFn();
    hotKeys.setUnavailable(49, 0x800);
    // The new key must be secured before the old shortcut is given up. In the other order this
    // failure would leave the user with neither.
    EXPECT_FALSE(service.registerShortcut(optionSpace));
    EXPECT_EQ(service.error(), QStringLiteral("That shortcut is unavailable. Try another combination."));
    EXPECT_EQ(service.shortcut(), Shortcut::functionKey());
    EXPECT_TRUE(fnKeys.exists());
    EXPECT_TRUE(helper.holding());
    EXPECT_EQ(storedShortcut(), Shortcut::functionKey());

    ASSERT_TRUE(service.registerShortcut(controlShiftK));
    // The same rule between two combinations: Ctrl+Shift+K stays registered and stored when its
    // replacement is refused.
    EXPECT_FALSE(service.registerShortcut(optionSpace));
    EXPECT_EQ(service.shortcut(), controlShiftK);
    EXPECT_TRUE(hotKeys.isRegistered(40, 0x1200));
    EXPECT_EQ(storedShortcut(), controlShiftK);
}

TEST_F(GlobalShortcutTest, PasteChordIsRefusedWithAMessage)
{
    GlobalShortcut& service = makeWithFn();
    EXPECT_FALSE(service.registerShortcut(Shortcut{9, 0x1000, "V"}));
    EXPECT_EQ(service.error(),
              QStringLiteral("Ctrl+V is how Olvarin pastes your words. Try another combination."));
    EXPECT_EQ(service.shortcut(), Shortcut::functionKey());
    // Zero attempts shows that Ctrl+V is turned down by the service itself, before the system is
    // asked.
    EXPECT_EQ(hotKeys.registrationAttempts(), 0);
}

TEST_F(GlobalShortcutTest, SwitchingToACombinationGivesFnBack)
{
    GlobalShortcut& service = makeWithFn();
    ASSERT_TRUE(service.registerShortcut(optionSpace));
    EXPECT_FALSE(fnKeys.exists());
    EXPECT_FALSE(helper.holding());
    EXPECT_FALSE(service.fnInterceptionActive());
    // Leaving Fn stops its periodic check too, which could otherwise bring the filter back.
    EXPECT_EQ(clock.pendingTimers(), 0u);
    EXPECT_EQ(hotKeys.monitorCount(), 1u); // the session keys only
    EXPECT_TRUE(service.error().isEmpty());

    // Re-registering the current shortcut clears the error without asking again.
    const int attempts = hotKeys.registrationAttempts();
    EXPECT_TRUE(service.registerShortcut(optionSpace));
    // An unchanged count proves the early success; a second request for a key already held is not
    // made.
    EXPECT_EQ(hotKeys.registrationAttempts(), attempts);

    // And back to Fn.
    ASSERT_TRUE(service.registerShortcut(Shortcut::functionKey()));
    EXPECT_FALSE(hotKeys.isRegistered(49, 0x800));
    EXPECT_TRUE(helper.holding());
}

TEST_F(GlobalShortcutTest, FailureToGiveFnBackShowsWhileTheNewKeyWorks)
{
    GlobalShortcut& service = makeWithFn();
    helper.releaseFailure =
        QStringLiteral("Couldn’t confirm Fn was restored. Restart Olvarin to recover it.");
    // Succeeds although giving Fn back fails, because the new key is already registered. The
    // failure is reported through error() and fnError() instead of undoing the switch.
    ASSERT_TRUE(service.registerShortcut(optionSpace));
    EXPECT_EQ(service.error(), helper.releaseFailure);
    EXPECT_EQ(service.fnError(), helper.releaseFailure);
    EXPECT_TRUE(hotKeys.isRegistered(49, 0x800));
}

TEST_F(GlobalShortcutTest, SessionKeysFollowTheRequests)
{
    // Fn as the shortcut registers no hot key, so registeredKeys() holds just the session keys and
    // can be compared as a whole.
    GlobalShortcut& service = makeWithFn();
    service.setEscapeRequested(true);
    EXPECT_TRUE(hotKeys.isRegistered(53));
    service.setFinishRequested(true);
    // Finishing takes two keys, Return (36) and the keypad's Enter (76), which come and go
    // together.
    EXPECT_TRUE(hotKeys.isRegistered(36));
    EXPECT_TRUE(hotKeys.isRegistered(76));
    service.setFinishRequested(false);
    EXPECT_FALSE(hotKeys.isRegistered(36));
    EXPECT_FALSE(hotKeys.isRegistered(76));
    EXPECT_TRUE(hotKeys.isRegistered(53));
    service.setEscapeRequested(false);
    EXPECT_TRUE(hotKeys.registeredKeys().empty());

    // Capture takes them away and gives them back.
    service.setEscapeRequested(true);
    service.setFinishRequested(true);
    service.beginCapture();
    EXPECT_TRUE(hotKeys.registeredKeys().empty());
    service.endCapture();
    // Capture removed the registrations but kept the requests, so ending it restores the three
    // keys without the caller asking again.
    EXPECT_EQ(hotKeys.registeredKeys(), (std::set<std::pair<quint32, quint32>>{{36, 0}, {53, 0}, {76, 0}}));
}

TEST_F(GlobalShortcutTest, UnavailableSessionKeysAreReportedAndRetried)
{
    GlobalShortcut& service = makeWithFn();
    hotKeys.setUnavailable(53, 0);
    hotKeys.setUnavailable(36, 0);
    service.setEscapeRequested(true);
    EXPECT_EQ(service.error(),
              QStringLiteral("Escape is unavailable. Use the cancel button to stop dictation."));
    service.setFinishRequested(true);
    // The later failure replaces the Escape message, as there is a single error text.
    EXPECT_EQ(service.error(),
              QStringLiteral("Enter is unavailable. Press your dictation shortcut again to finish."));
    // Failure of key 36 does not stop key 76 from being registered.
    EXPECT_TRUE(hotKeys.isRegistered(76));

    hotKeys.setUnavailable(53, 0, false);
    // The request was already true, so repeating it must not be treated as no change: it retries
    // the key that failed.
    service.setEscapeRequested(true);
    EXPECT_TRUE(hotKeys.isRegistered(53));
}

TEST_F(GlobalShortcutTest, HeldReturnKeepsTheFinishKeysUntilItsRelease)
{
    GlobalShortcut& service = makeWithFn();
    service.setFinishRequested(true);
    hotKey(36, 0, false);
    EXPECT_EQ(events, QStringList{"finish"});
    service.setFinishRequested(false); // listening ended
    // Return is still physically down. Unregistering it now would let its repeats through to the
    // application in front, so both finish keys stay until the release.
    EXPECT_TRUE(hotKeys.isRegistered(36));
    EXPECT_TRUE(hotKeys.isRegistered(76));
    hotKey(36, 0, false); // repeat while held
    EXPECT_EQ(events, QStringList{"finish"});
    hotKey(36, 0, true);
    // The release carries out the removal that was put off above.
    EXPECT_TRUE(hotKeys.registeredKeys().empty());
}

TEST_F(GlobalShortcutTest, EscapeHeldCancelsOnce)
{
    GlobalShortcut& service = make();
    service.setEscapeRequested(true);
    hotKey(53, 0, false);
    hotKey(53, 0, false);
    EXPECT_EQ(events, QStringList{"escape"});
    // Without this release, the next press would be taken for another repeat.
    hotKey(53, 0, true);
    hotKey(53, 0, false);
    EXPECT_EQ(events, (QStringList{"escape", "escape"}));
}

TEST_F(GlobalShortcutTest, NothingReachesTheCallbacksWhileCapturing)
{
    storeShortcut(optionSpace.toJson());
    GlobalShortcut& service = make();
    service.setEscapeRequested(true);
    service.setFinishRequested(true);
    // Presses already on their way when capture begins.
    ASSERT_TRUE(hotKeys.sendHotKey(49, 0x800, false));
    ASSERT_TRUE(hotKeys.sendHotKey(53, 0, false));
    ASSERT_TRUE(hotKeys.sendHotKey(36, 0, false));
    service.beginCapture();
    // The three presses are delivered here, after capture began, so they have to be dropped on
    // delivery and not just when sent.
    settle();
    // True means the event passes on, even though Escape and Enter were requested before the
    // capture.
    EXPECT_TRUE(hotKeys.sendLocal(key(KeyEvent::keyDown, 53)));
    EXPECT_TRUE(hotKeys.sendLocal(key(KeyEvent::keyDown, 36)));
    hotKeys.setApplicationActive(false); // a tap of Fn here would be captured
    // With the application inactive this tap is not captured, and it must not reach the function
    // key callback either.
    tap(fnDown);
    tap(fnUp);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(service.capturing());
}

TEST_F(GlobalShortcutTest, HotKeysOfOtherSignaturesAreIgnored)
{
    make();
    // Emitted straight from the fake because sendHotKey() works from registered keys. The
    // signature has to match, not just the number.
    emit hotKeys.hotKeyEvent(platform::HotKeyId{platform::fourCharacterCode("ABCD"), 1}, false);
    settle();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(GlobalShortcutTest, InApplicationMonitorTakesReturnAndEscape)
{
    GlobalShortcut& service = make();
    // Not wanted: everything passes.
    EXPECT_TRUE(hotKeys.sendLocal(key(KeyEvent::keyDown, 36)));
    EXPECT_TRUE(hotKeys.sendLocal(key(KeyEvent::keyDown, 53)));

    service.setFinishRequested(true);
    service.setEscapeRequested(true);
    // True means the event passes on. Shift+Return is left to the application although finishing
    // is requested.
    EXPECT_TRUE(hotKeys.sendLocal(key(KeyEvent::keyDown, 36, keyFlags::shift)));
    EXPECT_FALSE(hotKeys.sendLocal(key(KeyEvent::keyDown, 76)));
    // A repeat is swallowed like its press but does not finish a second time.
    EXPECT_FALSE(hotKeys.sendLocal(key(KeyEvent::keyDown, 76, 0, true)));
    EXPECT_EQ(events, QStringList{"finish"});
    // The release of a swallowed press is swallowed too. The next line releases key 36, whose
    // press was not taken, so it passes.
    EXPECT_FALSE(hotKeys.sendLocal(key(KeyEvent::keyUp, 76)));
    EXPECT_TRUE(hotKeys.sendLocal(key(KeyEvent::keyUp, 36)));

    EXPECT_FALSE(hotKeys.sendLocal(key(KeyEvent::keyDown, 53)));
    EXPECT_FALSE(hotKeys.sendLocal(key(KeyEvent::keyDown, 53, 0, true)));
    // Escape with Command is another shortcut, so it passes even while plain Escape is wanted.
    EXPECT_TRUE(hotKeys.sendLocal(key(KeyEvent::keyDown, 53, keyFlags::command)));
    EXPECT_TRUE(hotKeys.sendLocal(key(KeyEvent::keyDown, 0)));
    EXPECT_EQ(events, (QStringList{"finish", "escape"}));
}

TEST_F(GlobalShortcutTest, FnEventsReachTheControllerAndFnStaysHidden)
{
    makeWithFn();
    EXPECT_FALSE(tap(fnDown));
    EXPECT_FALSE(tap(fnUp));
    EXPECT_EQ(events, (QStringList{"fn pressed", "fn released"}));

    events.clear();
    EXPECT_FALSE(tap(fnDown));
    // Swallowing this would stop Fn+C from typing in the application; just the Fn events are
    // hidden.
    EXPECT_TRUE(tap(cDown)); // the key itself reaches the application
    EXPECT_FALSE(tap(fnUp));
    // A chord takes the place of the release, so Fn going up adds no third entry.
    EXPECT_EQ(events, (QStringList{"fn pressed", "fn chorded"}));
}

TEST_F(GlobalShortcutTest, QueuedFnEventIsDroppedAfterAFinish)
{
    GlobalShortcut& service = makeWithFn();
    service.setFinishRequested(true);
    tap(fnDown);
    // Sent without settling, so the release waits in the queue while the Return below finishes
    // immediately. When it is delivered the finish has already happened, and it has to be
    // discarded.
    fnKeys.send(fnUp); // posted, not yet delivered
    hotKeys.sendLocal(key(KeyEvent::keyDown, 36));
    settle();
    EXPECT_EQ(events, (QStringList{"fn pressed", "finish"}));
}

TEST_F(GlobalShortcutTest, DisabledFilterIsEnabledAgainWithFreshState)
{
    makeWithFn();
    tap(fnDown);
    // The system sends this when it has switched the filter off, and events may have been missed
    // meanwhile. The filter is enabled again before anything is settled.
    fnKeys.send(KeyEvent{KeyEvent::tapDisabledByTimeout, 0, 0, false, {}});
    EXPECT_TRUE(fnKeys.enabled());
    // The press was forgotten with the old state, so this release reports nothing and the next
    // press counts as new. Kept state would have added "fn released".
    tap(fnUp);
    tap(fnDown);
    EXPECT_EQ(events, (QStringList{"fn pressed", "fn pressed"}));
}

TEST_F(GlobalShortcutTest, WithoutPermissionFnWorksInsideTheApplicationUntilGranted)
{
    fnKeys.setPermission(false);
    GlobalShortcut& service = makeWithFn();
    EXPECT_TRUE(service.fnNeedsAccessibility());
    EXPECT_FALSE(fnKeys.exists());
    EXPECT_FALSE(helper.holding());

    // Without the filter, the in-application monitor handles Fn by the same rules: Fn is
    // swallowed, C passes, and the chord is reported.
    EXPECT_FALSE(hotKeys.sendLocal(fnDown));
    EXPECT_TRUE(hotKeys.sendLocal(cDown));
    EXPECT_FALSE(hotKeys.sendLocal(fnUp));
    EXPECT_EQ(events, (QStringList{"fn pressed", "fn chorded"}));

    fnKeys.setPermission(true);
    // The check runs every two seconds: nothing changes at 1999 ms, and the last millisecond
    // triggers it.
    clock.advance(1999ms);
    EXPECT_FALSE(fnKeys.exists());
    clock.advance(1ms);
    EXPECT_TRUE(fnKeys.exists());
    EXPECT_FALSE(service.fnNeedsAccessibility());
    EXPECT_TRUE(service.fnInterceptionActive());
    // With the filter present the application's own monitor stands aside.
    EXPECT_TRUE(hotKeys.sendLocal(fnDown));

    fnKeys.setPermission(false);
    // The same check notices lost permission, removing the filter and giving the reservation back
    // so that Fn is not held without a way to hear it.
    clock.advance(2s);
    EXPECT_FALSE(fnKeys.exists());
    EXPECT_TRUE(service.fnNeedsAccessibility());
    EXPECT_FALSE(helper.holding());
}

TEST_F(GlobalShortcutTest, FilterThatCannotBeCreatedIsRetried)
{
    fnKeys.setCreationFails(true);
    GlobalShortcut& service = makeWithFn();
    EXPECT_EQ(
        service.fnError(),
        QStringLiteral(
            "Couldn’t reserve Fn. Try another shortcut or restart Olvarin after enabling Accessibility."));
    // Interception needs a working filter as well as the helper, so it stays off here.
    EXPECT_FALSE(service.fnInterceptionActive());
    fnKeys.setCreationFails(false);
    // One check retries the filter and, on success, clears the message without any call from
    // outside.
    clock.advance(2s);
    EXPECT_TRUE(fnKeys.exists());
    EXPECT_TRUE(service.fnError().isEmpty());
    EXPECT_TRUE(service.fnInterceptionActive());
}

TEST_F(GlobalShortcutTest, DeadHelperIsNoticedThenReplaced)
{
    GlobalShortcut& service = makeWithFn();
    helper.killHelper();
    // Recovery takes two checks. The first finds the helper dead and shows the no-response
    // message; the fake forgets the process at that release, and the second check launches a new
    // one.
    clock.advance(2s);
    EXPECT_FALSE(service.fnInterceptionActive());
    EXPECT_EQ(service.fnError(), fnActionMessages::noResponse());
    clock.advance(2s);
    EXPECT_TRUE(service.fnInterceptionActive());
    EXPECT_TRUE(service.fnError().isEmpty());
    EXPECT_TRUE(helper.holding());
}

TEST_F(GlobalShortcutTest, DeadFilterIsRebuilt)
{
    makeWithFn();
    fnKeys.breakFilter();
    clock.advance(2s);
    // One creation at start-up and one to replace the broken filter.
    EXPECT_EQ(fnKeys.creations(), 2);
    EXPECT_TRUE(fnKeys.isValid());
    EXPECT_TRUE(helper.holding());
}

TEST_F(GlobalShortcutTest, TappingFnAloneDuringCaptureMakesItTheShortcut)
{
    storeShortcut(optionSpace.toJson());
    GlobalShortcut& service = make();
    service.beginCapture();
    EXPECT_FALSE(hotKeys.isRegistered(49, 0x800));
    // The filter runs during capture even though the shortcut is a combination; without it a tap
    // of Fn could not be noticed.
    EXPECT_TRUE(fnKeys.exists());

    // A tap made while another application is in front is not meant as a choice, so capture goes
    // on.
    hotKeys.setApplicationActive(false);
    tap(fnDown);
    tap(fnUp);
    EXPECT_TRUE(service.capturing());

    hotKeys.setApplicationActive(true);
    tap(fnDown);
    tap(fnUp);
    // The tap registers Fn and ends capture by itself, with no call to endCapture().
    EXPECT_FALSE(service.capturing());
    EXPECT_EQ(service.shortcut(), Shortcut::functionKey());
    EXPECT_EQ(storedShortcut(), Shortcut::functionKey());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(GlobalShortcutTest, CaptureOfACombinationStopsTheFnPathAgain)
{
    GlobalShortcut& service = makeWithFn();
    service.beginCapture();
    const auto captured =
        Shortcut::fromEvent(KeyEvent{KeyEvent::keyDown, 40, keyFlags::control | keyFlags::shift, false, "k"});
    ASSERT_TRUE(captured);
    // Registered while capture is still on, as a recorder would do; endCapture() then has to keep
    // this shortcut and not return to Fn.
    ASSERT_TRUE(service.registerShortcut(*captured));
    service.endCapture();
    EXPECT_FALSE(service.capturing());
    EXPECT_EQ(service.shortcut(), controlShiftK);
    EXPECT_TRUE(hotKeys.isRegistered(40, 0x1200));
    // Capture and the old shortcut both needed the filter. With neither left, the filter and its
    // timer must go.
    EXPECT_FALSE(fnKeys.exists());
    EXPECT_EQ(clock.pendingTimers(), 0u);

    // Capture ended without a new shortcut registers the current one again.
    service.beginCapture();
    EXPECT_FALSE(hotKeys.isRegistered(40, 0x1200));
    service.endCapture();
    EXPECT_TRUE(hotKeys.isRegistered(40, 0x1200));
    EXPECT_FALSE(fnKeys.exists());
}

TEST_F(GlobalShortcutTest, ShutdownReleasesEverything)
{
    GlobalShortcut& service = makeWithFn();
    service.setEscapeRequested(true);
    service.setFinishRequested(true);
    service.shutdown();
    // Shutdown drops the session keys although both requests are still set.
    EXPECT_TRUE(hotKeys.registeredKeys().empty());
    EXPECT_EQ(hotKeys.monitorCount(), 0u);
    EXPECT_FALSE(hotKeys.handlerInstalled());
    EXPECT_FALSE(fnKeys.exists());
    EXPECT_FALSE(helper.holding());
    // Giving Fn back has to be the last helper call, since a launch after it would leave Fn
    // reserved with nobody to release it.
    EXPECT_EQ(helper.calls.last(), QStringLiteral("release"));
    EXPECT_EQ(clock.pendingTimers(), 0u);
    EXPECT_FALSE(service.fnInterceptionActive());
}

} // namespace
