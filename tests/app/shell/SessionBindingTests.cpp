// The shell's bindings to the session controller: the tray and command view
// of the session, and the floating panel that shows the pill.
#include "session/SessionFakes.h"

#include "app/panel/FloatingSessionPanel.h"
#include "app/shell/DictationShellSession.h"
#include "core/Localization.h"
#include "core/Settings.h"
#include "engine/LocalEngine.h"
#include "platform/hotkeys/FakeFnKeySource.h"
#include "platform/hotkeys/FakeHotKeyService.h"
#include "platform/processes/FakeProcessProbe.h"
#include "platform/spelling/FixedEnglishWords.h"
#include "platform/systemprefs/FakeSystemPrefs.h"
#include "stores/WordDictionary.h"
#include "system/shortcut/FakeFnActionClient.h"
#include "system/shortcut/GlobalShortcut.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;
using panel::FloatingSessionPanel;
using panel::PillState;

namespace {

// Puts the shell's session on top of a rigged dictation, with fakes for the keys and processes.
// The session comes last because it is built from the members above it, and so it is also the
// first to be destroyed.
class ShellSessionFixture : public ::testing::Test {
protected:
    SessionRig rig;
    Settings settings{QDir::temp().filePath(QStringLiteral("shell-session-settings.json"))};
    platform::FakeHotKeyService hotKeys;
    platform::FakeFnKeySource fnKeys;
    FakeFnActionClient systemFn;
    GlobalShortcut shortcut{settings, false, {hotKeys, fnKeys, systemFn, rig.clock}};
    platform::FakeProcessProbe processes;
    LocalEngine engine{rig.clock, processes};
    shell::DictationShellSession session{*rig.dictation, shortcut, engine};
};

} // namespace

TEST_F(ShellSessionFixture, FactsFollowTheSessionAndAnnounceEachChange)
{
    QSignalSpy changed(&session, &shell::ShellSession::changed);
    EXPECT_FALSE(session.facts().listening);
    EXPECT_TRUE(session.facts().transcriptEmpty);
    // Nothing in this test starts the engine, so it is not ready.
    EXPECT_FALSE(session.facts().engineReady);
    EXPECT_EQ(session.status(), rig.dictation->status());
    EXPECT_EQ(session.shortcutLabel(), shortcut.shortcut().label());

    rig.startListening();
    ASSERT_EQ(rig.dictation->phase(), Dictation::Phase::listening);
    // Starting may pass through several changes, so the test asks for at least one and leaves the
    // number open.
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(session.facts().listening);
    EXPECT_FALSE(session.facts().working);
    EXPECT_EQ(session.status(), QStringLiteral("Listening"));

    // The count is already above zero from the start of listening, so the capture is measured
    // against its value just before.
    const int before = changed.count();
    shortcut.beginCapture();
    EXPECT_GT(changed.count(), before);
    EXPECT_TRUE(session.facts().shortcutCapturing);
    shortcut.endCapture();

    session.cancel();
    EXPECT_FALSE(session.facts().listening);
}

TEST_F(ShellSessionFixture, PagesAreNamedByTheirRawValues)
{
    QSignalSpy searches(rig.dictation.get(), &Dictation::searchRequestChanged);
    session.setPage(QStringLiteral("Dictionary"));
    EXPECT_EQ(rig.dictation->page(), Dictation::Page::dictionary);
    // An unknown name is ignored and the current page stays, so the check below still finds the
    // dictionary.
    session.setPage(QStringLiteral("Nowhere"));
    EXPECT_EQ(rig.dictation->page(), Dictation::Page::dictionary);
    session.requestSearch();
    // A running number and not a flag: the first request takes it to 1.
    EXPECT_EQ(rig.dictation->searchRequest(), 1);
    EXPECT_EQ(searches.count(), 1);
}

namespace {

// Builds the real panel with its QML view around a rigged dictation. The panel is declared last,
// since its initialiser uses every other member.
class FloatingPanelFixture : public ::testing::Test {
protected:
    // The view is the first child of the window's content item. value(0) gives null when there is
    // no child, which the test asserts before it goes on.
    QQuickItem* view() { return panel.window().contentItem()->childItems().value(0); }

    SessionRig rig;
    FakeSystemPrefs prefs;
    // Contains brain but not Brian, the corrected word in LearnedWordReachesThePill.
    FixedEnglishWords englishWords{{"please", "call", "now", "brain"}};
    WordDictionary dictionary{QDir::temp().filePath(QStringLiteral("panel-dictionary.json")), rig.clock,
                              englishWords};
    // The engine finds the application's modules before the panel makes its
    // view, as the application's does.
    struct Views : QQmlEngine {
        Views() { addImportPath(QStringLiteral("qrc:/qt/qml")); }
    } views;
    FloatingSessionPanel panel{{*rig.dictation, views, rig.clock, prefs, &dictionary}};
};

} // namespace

TEST_F(FloatingPanelFixture, PillFollowsTheSession)
{
    // A QML error is reported here with its text, before the missing view would fail the next
    // check without a reason.
    EXPECT_TRUE(panel.viewError().isEmpty()) << panel.viewError().toStdString();
    ASSERT_TRUE(view());
    EXPECT_TRUE(view()->findChild<QQuickItem*>(QStringLiteral("pill")));
    EXPECT_EQ(panel.pill().phase(), PillState::Phase::idle);

    rig.startListening();
    EXPECT_EQ(panel.pill().phase(), PillState::Phase::listening);
    EXPECT_EQ(panel.pill().accessibleName(), QStringLiteral("Listening"));
    rig.recorder()->time = 106.2;
    rig.recorder()->power = -31;
    // Time stands still on the fake clock, so the new recorder values need this step to be read.
    // 120 - 106.2 leaves 13.8 seconds, shown as 14.
    rig.clock.advance(std::chrono::milliseconds(30));
    EXPECT_EQ(panel.pill().countdownOrNone(), 14);
    EXPECT_DOUBLE_EQ(panel.pill().voiceLevel(), rig.dictation->voiceTarget());
    // Two zeros would also satisfy the comparison above; this proves that the level of -31 arrived
    // as a real value.
    EXPECT_GT(panel.pill().voiceLevel(), 0);

    // The preference changes while the view is loaded and has to reach its property without a
    // reload.
    prefs.setReduceMotion(true);
    EXPECT_TRUE(view()->property("reduceMotion").toBool());
}

TEST_F(FloatingPanelFixture, PillButtonsReachTheSession)
{
    rig.startListening();
    // Emitted on the pill directly, without a click, so this covers just the connection from the
    // pill to the session.
    emit panel.pill().finishRequested();
    // The phase that follows is left open; what matters is that listening has ended.
    EXPECT_NE(rig.dictation->phase(), Dictation::Phase::listening);

    // Ends whatever followed the finish, so that a second take can start from rest.
    rig.dictation->cancel();
    rig.startListening();
    ASSERT_EQ(rig.dictation->phase(), Dictation::Phase::listening);
    emit panel.pill().dismissRequested();
    EXPECT_EQ(rig.dictation->phase(), Dictation::Phase::idle);
}

TEST_F(FloatingPanelFixture, LearnedWordReachesThePill)
{
    // The two sentences differ in one word, and that corrected word, Brian, is what the dictionary
    // learns and the pill names.
    ASSERT_TRUE(
        dictionary.learn(QStringLiteral("please call Brain now"), QStringLiteral("please call Brian now")));
    EXPECT_EQ(panel.pill().learnedText(), trAdded(QStringLiteral("Brian")));
    dictionary.undoLearned();
    // Undoing clears the word, which brings back the general sentence.
    EXPECT_EQ(panel.pill().learnedText(), QStringLiteral("Added to your dictionary"));
}
