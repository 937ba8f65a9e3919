/*
 * Checks the rules that turn a snapshot of the session into what the tray menu offers, what the Go
 * commands do and what the tray icon is called. The rules take a SessionFacts value and need no
 * running session, so each case starts from the same idle, ready state and changes only the facts
 * it is about. The icon's name also depends on the shared Localization, which that test installs
 * and removes itself.
 */
#include "app/shell/MenuRules.h"

#include "core/Localization.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::shell;

namespace {

// The baseline in which recording can start and there is a transcript to copy. The facts not set
// here keep their defaults.
SessionFacts readyIdle()
{
    SessionFacts facts;
    facts.engineReady = true;
    facts.transcriptEmpty = false;
    return facts;
}

struct MenuCase {
    const char* name;
    SessionFacts facts;
    const char* recordText;
    bool recordEnabled;
    bool cancelShown;
    bool copyEnabled;
};

// Applies change to a fresh baseline, so no case inherits facts from another. The cases pass
// generic lambdas, which std::function gives their parameter type.
SessionFacts with(std::function<void(SessionFacts&)> change)
{
    SessionFacts facts = readyIdle();
    change(facts);
    return facts;
}

} // namespace

TEST(TrayMenuRules, ItemsFollowTheSession)
{
    const MenuCase cases[] = {
        {"idle and ready", readyIdle(), "Start recording", true, false, true},
        {"listening", with([](auto& f) { f.listening = true; }), "Finish recording", true, true, false},
        {"listening after the engine left ready", with([](auto& f) {
             // Losing the engine blocks only a new recording; one that is already running can
             // still be finished.
             f.listening = true;
             f.engineReady = false;
         }),
         "Finish recording", true, true, false},
        {"working", with([](auto& f) { f.working = true; }), "Start recording", false, true, false},
        {"engine starting", with([](auto& f) { f.engineReady = false; }), "Start recording", false, false,
         true},
        {"comparison running", with([](auto& f) { f.comparing = true; }), "Start recording", false, false,
         true},
        {"guided save pending", with([](auto& f) { f.guidedSavePending = true; }), "Start recording", false,
         false, true},
        {"shortcut being recorded", with([](auto& f) { f.shortcutCapturing = true; }), "Start recording",
         false, false, true},
        {"shortcut recorded while listening", with([](auto& f) {
             // Recording a shortcut disables the item even while it reads "Finish recording".
             // Cancel stays, since it follows listening and working alone, and so remains a way
             // out.
             f.shortcutCapturing = true;
             f.listening = true;
         }),
         "Finish recording", false, true, false},
        {"no transcript yet", with([](auto& f) { f.transcriptEmpty = true; }), "Start recording", true, false,
         false},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordItemText(c.facts), QString::fromUtf8(c.recordText));
        EXPECT_EQ(recordItemEnabled(c.facts), c.recordEnabled);
        // Expected exactly while listening or working, which are also the states where copying is
        // off despite a transcript.
        EXPECT_EQ(cancelItemShown(c.facts), c.cancelShown);
        EXPECT_EQ(copyItemEnabled(c.facts), c.copyEnabled);
    }
}

// A guided take holds the page only while it is listening or working; under review it lets go. A
// pending save holds it on its own, without guidedTake being set.
TEST(GoCommands, SwitchPagesUnlessAGuidedTakeHoldsTheSession)
{
    struct Case {
        const char* name;
        SessionFacts facts;
        bool switches;
    };
    const Case cases[] = {
        {"plain idle", readyIdle(), true},
        {"plain dictation listening", with([](auto& f) { f.listening = true; }), true},
        {"guided take listening", with([](auto& f) {
             f.guidedTake = true;
             f.listening = true;
         }),
         false},
        {"guided take transcribing", with([](auto& f) {
             f.guidedTake = true;
             f.working = true;
         }),
         false},
        {"guided take under review", with([](auto& f) { f.guidedTake = true; }), true},
        {"guided save pending", with([](auto& f) { f.guidedSavePending = true; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(goCommandMaySwitchPage(c.facts), c.switches);
        // The command's effects must follow the same rule: a refused switch leaves the page empty.
        EXPECT_EQ(goCommandEffects(GoCommand::dictionary, c.facts).page.has_value(), c.switches);
    }
}

TEST(GoCommands, EachNamesItsPageAndOnlySearchCounts)
{
    const SessionFacts facts = readyIdle();
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(goCommandEffects(GoCommand::home, facts), (GoEffects{QStringLiteral("Home"), false}));
    EXPECT_EQ(goCommandEffects(GoCommand::history, facts), (GoEffects{QStringLiteral("History"), false}));
    EXPECT_EQ(goCommandEffects(GoCommand::dictionary, facts),
              (GoEffects{QStringLiteral("Dictionary"), false}));
    EXPECT_EQ(goCommandEffects(GoCommand::searchHistory, facts),
              (GoEffects{QStringLiteral("History"), true}));
}

TEST(GoCommands, SearchStillCountsWhenThePageChangeIsRefused)
{
    const SessionFacts pending = with([](auto& f) { f.guidedSavePending = true; });
    // Only the page is withheld. The search flag stays true, so the two effects have to be handled
    // separately.
    EXPECT_EQ(goCommandEffects(GoCommand::searchHistory, pending), (GoEffects{std::nullopt, true}));
    const SessionFacts recording = with([](auto& f) {
        f.guidedTake = true;
        f.listening = true;
    });
    EXPECT_EQ(goCommandEffects(GoCommand::searchHistory, recording), (GoEffects{std::nullopt, true}));
}

TEST(TrayIcon, AccessibleNameSaysListeningInTheInterfaceLanguage)
{
    Settings settings;
    Localization localization(settings, {QStringLiteral("en")});
    // tr() and the icon's name read the shared instance, so it must be set before either is used.
    Localization::setShared(&localization);
    EXPECT_EQ(trayAccessibleName(false), QStringLiteral("Olvarin"));
    EXPECT_EQ(trayAccessibleName(true), QStringLiteral("Olvarin — Listening"));
    localization.setLanguage(AppLanguage::burmese);
    EXPECT_EQ(trayAccessibleName(true), QStringLiteral("Olvarin — ") + tr(QStringLiteral("Listening")));
    // Without this, a missing translation would go unnoticed: tr() would give the English word on
    // both sides of the comparison above.
    EXPECT_NE(tr(QStringLiteral("Listening")), QStringLiteral("Listening"));
    // The shared pointer refers to a local object and must be cleared before that goes out of
    // scope, or later tests would reach a destroyed one.
    Localization::setShared(nullptr);
}
