/*
 * Checks the onboarding gate, the tray menu and the keyboard commands against a session that only
 * records. FakeSession supplies the facts and status that the menu shows and notes each call as a
 * string, so a test sets a state, triggers an item or key, and compares the list of calls in
 * order. Facts are changed through update(), which also emits the signal the menu follows. The
 * gate tests need no session: they give the gate a Settings and a function that says whether
 * dictations exist, then look at the stored onboardingDone value.
 */
#include "app/shell/OnboardingGate.h"
#include "app/shell/ShellCommands.h"
#include "app/shell/ShellSession.h"
#include "app/shell/TrayMenu.h"

#include "core/Localization.h"
#include "core/Settings.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::shell;

namespace {

class FakeSession final : public ShellSession {
public:
    SessionFacts facts() const override { return state; }
    QString status() const override { return statusText; }
    QString shortcutLabel() const override { return QStringLiteral("Ctrl+Alt+Space"); }
    void toggle() override { calls << QStringLiteral("toggle"); }
    void cancel() override { calls << QStringLiteral("cancel"); }
    void copyTranscript() override { calls << QStringLiteral("copy"); }
    void setPage(const QString& page) override { calls << QStringLiteral("page ") + page; }
    void requestSearch() override { calls << QStringLiteral("search"); }

    // Applies the change and then emits changed(). A new statusText has to be assigned before this
    // call, since assigning it emits nothing.
    void update(std::function<void(SessionFacts&)> change)
    {
        change(state);
        emit changed();
    }

    // Starts with the engine ready; the other facts keep their defaults.
    SessionFacts state = [] {
        SessionFacts facts;
        facts.engineReady = true;
        return facts;
    }();
    QString statusText = QStringLiteral("Ready when you are");
    QStringList calls;
};

// A member object instead of code in the fixture's constructor body, because the tray is built as
// a member too and already needs its texts then. Declared between localization and session, it
// sets the pointer before the tray exists and clears it after the tray is gone.
struct SharedLanguage {
    explicit SharedLanguage(Localization& localization) { Localization::setShared(&localization); }
    ~SharedLanguage() { Localization::setShared(nullptr); }
};

class ShellFixture : public ::testing::Test {
protected:
    QAction* item(const char* name) { return tray.menu().findChild<QAction*>(QString::fromLatin1(name)); }

    Settings settings;
    Localization localization{settings, {QStringLiteral("en")}};
    SharedLanguage shared{localization};
    FakeSession session;
    int windowOpened = 0;
    // Stands in for opening the main window by counting the calls.
    ShellCommands commands{session, [this] { ++windowOpened; }};
    TrayMenu tray{session, commands};
};

} // namespace

TEST(OnboardingChoice, FirstLaunchShowsTheOnboardingUntilItFinishes)
{
    Settings settings;
    // The function answers that there are no earlier dictations, as on a first launch.
    OnboardingGate gate(settings, [] { return false; });
    // Until decide() is called the gate is undecided and shows nothing.
    EXPECT_FALSE(gate.decided());
    EXPECT_FALSE(gate.showing());
    gate.decide();
    EXPECT_TRUE(gate.showing());
    QSignalSpy home(&gate, &OnboardingGate::homeRequested);
    gate.finish();
    EXPECT_FALSE(gate.showing());
    EXPECT_EQ(home.count(), 1);
    EXPECT_EQ(settings.boolean(QStringLiteral("onboardingDone")), true);
}

TEST(OnboardingChoice, AUserWithDictationsSkipsItAndItIsRecorded)
{
    Settings settings;
    OnboardingGate gate(settings, [] { return true; });
    gate.decide();
    EXPECT_TRUE(gate.decided());
    EXPECT_FALSE(gate.showing());
    EXPECT_EQ(settings.boolean(QStringLiteral("onboardingDone")), true);
}

TEST(OnboardingChoice, DecidesOncePerAppearance)
{
    Settings settings;
    bool entries = false;
    OnboardingGate gate(settings, [&] { return entries; });
    gate.decide();
    // A gate that asked again would now find dictations and hide the onboarding. It must keep its
    // first answer.
    entries = true;
    gate.decide();
    EXPECT_TRUE(gate.showing());
    // Showing the onboarding stores nothing; the value is written when it is finished or skipped.
    EXPECT_EQ(settings.boolean(QStringLiteral("onboardingDone")), std::nullopt);
    // Finished earlier: a new appearance shows the main content.
    settings.setValue(QStringLiteral("onboardingDone"), true);
    // Reports no dictations, so only the stored value can make this gate skip the onboarding.
    OnboardingGate again(settings, [] { return false; });
    again.decide();
    EXPECT_FALSE(again.showing());
}

TEST_F(ShellFixture, MenuItemsInOrderWithTheirTexts)
{
    QStringList texts;
    // Separators have no text, so a dash marks their place in the compared list. Hidden items are
    // listed too, which is why the cancel item appears although it is not visible.
    for (QAction* action : tray.menu().actions())
        texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(texts, (QStringList{"Ready when you are", "Start recording", "Ctrl+Alt+Space",
                                  "Cancel dictation", "—", "Copy latest transcript", "Home", "History",
                                  "Dictionary", "Settings…", "—", "Quit Olvarin"}));
    EXPECT_FALSE(item("statusItem")->isEnabled());
    EXPECT_FALSE(item("shortcutItem")->isEnabled());
    EXPECT_EQ(item("quitItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(item("cancelItem")->isVisible());
    EXPECT_FALSE(item("copyItem")->isEnabled());
    EXPECT_EQ(tray.icon().toolTip(), QStringLiteral("Olvarin"));
    EXPECT_FALSE(tray.icon().icon().isNull());
}

TEST_F(ShellFixture, MenuFollowsTheSessionAndTheLanguage)
{
    session.statusText = QStringLiteral("Listening");
    session.update([](SessionFacts& f) {
        f.listening = true;
        f.transcriptEmpty = false;
    });
    EXPECT_EQ(item("recordItem")->text(), QStringLiteral("Finish recording"));
    EXPECT_TRUE(item("recordItem")->isEnabled());
    EXPECT_TRUE(item("cancelItem")->isVisible());
    // There is a transcript now, but copying stays disabled while listening.
    EXPECT_FALSE(item("copyItem")->isEnabled());
    EXPECT_EQ(tray.icon().toolTip(), QStringLiteral("Olvarin — Listening"));
    localization.setLanguage(AppLanguage::burmese);
    EXPECT_EQ(item("statusItem")->text(), tr(QStringLiteral("Listening")));
    EXPECT_EQ(item("recordItem")->text(), tr(QStringLiteral("Finish recording")));
    // The key names are the session's own label and are not translated.
    EXPECT_EQ(item("shortcutItem")->text(), QStringLiteral("Ctrl+Alt+Space"));
}

TEST_F(ShellFixture, ItemsCallTheSession)
{
    session.update([](SessionFacts& f) {
        f.listening = true;
        f.guidedTake = true;
    });
    item("recordItem")->trigger();
    item("cancelItem")->trigger();
    // The tray's page items switch even while a guided take records.
    item("homeItem")->trigger();
    item("settingsItem")->trigger();
    // Copying needs a transcript and no recording in progress. Triggering a disabled action does
    // nothing, so without this change "copy" would be absent from the list.
    session.update([](SessionFacts& f) {
        f.listening = false;
        f.guidedTake = false;
        f.transcriptEmpty = false;
    });
    item("copyItem")->trigger();
    EXPECT_EQ(session.calls, (QStringList{"toggle", "cancel", "page Home", "page Settings", "copy"}));
    // Home and Settings each open the window; recording, cancelling and copying leave it alone.
    EXPECT_EQ(windowOpened, 2);
    QSignalSpy quit(&tray, &TrayMenu::quitRequested);
    item("quitItem")->trigger();
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(ShellFixture, GoKeysRefuseDuringAGuidedTakeWhileSearchStillCounts)
{
    QWindow window;
    window.resize(200, 100);
    window.show();
    window.requestActivate();
    // Shortcuts reach only an active window, so the keys would be lost if they were sent earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    commands.installShortcuts(&window);
    QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(session.calls, (QStringList{"page History", "page Settings"}));
    session.calls.clear();
    session.update([](SessionFacts& f) {
        f.listening = true;
        f.guidedTake = true;
    });
    // Ctrl+1 would switch the page and is refused during the guided take. Ctrl+F still asks for
    // the search, but without the page change that goes with it otherwise.
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(session.calls, (QStringList{"search"}));
    session.calls.clear();
    session.update([](SessionFacts& f) {
        f.listening = false;
        f.guidedTake = false;
    });
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
    // Outside a guided take Ctrl+F makes two calls, first the switch to History and then the
    // search, and Ctrl+3 opens the dictionary.
    EXPECT_EQ(session.calls, (QStringList{"page History", "search", "page Dictionary"}));
}
