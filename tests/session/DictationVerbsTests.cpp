/*
 * Drives a Dictation through its public calls and checks its phase, the shared call log and what
 * reached the fake stores. The fakes answer at once unless a hold flag is set, so expectations can
 * follow directly on the call they test. Time moves when a test advances rig.clock, which is how
 * the timed resets are reached. Building a SessionRig already starts the engine and writes to the
 * log, so tests that compare the log empty it with takeLog() just before the step under test.
 */
#include "SessionFakes.h"

#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;
using Phase = Dictation::Phase;
using Fn = FunctionKeyEvent;

TEST(DictationFunctionKey, TwoTapsAnyTimeApartStartAndFinish)
{
    SessionRig rig;
    // Without the hold the reply would arrive inside the finishing release, and the phase would
    // have passed transcribing before it could be checked.
    rig.engine->holdTranscriptions = true;
    rig.dictation->functionKey(Fn::pressed);
    EXPECT_EQ(rig.dictation->phase(), Phase::listening);
    rig.dictation->functionKey(Fn::released);
    EXPECT_EQ(rig.dictation->phase(), Phase::listening) << "the release of the starting press keeps going";
    rig.clock.advance(5s);
    rig.dictation->functionKey(Fn::pressed);
    EXPECT_EQ(rig.dictation->phase(), Phase::listening) << "a press never finishes";
    rig.dictation->functionKey(Fn::released);
    EXPECT_EQ(rig.dictation->phase(), Phase::transcribing);
    // A full tap would start a dictation from idle; here it must neither start one nor end the
    // work in progress.
    rig.dictation->functionKey(Fn::pressed);
    rig.dictation->functionKey(Fn::released);
    EXPECT_EQ(rig.dictation->phase(), Phase::transcribing) << "nothing while working";
}

// Runs each row on a rig of its own and compares the final phase and all chimes played. A quiet
// cancel therefore shows as chime.open with no chime.close after it.
TEST(DictationFunctionKey, EventTable)
{
    struct Row {
        const char* name;
        std::function<void(SessionRig&)> arrange;
        std::vector<Fn> events;
        Phase phase;
        QStringList chimes;
    };
    const std::vector<Row> rows = {
        {"chord after the starting press cancels quietly",
         {},
         {Fn::pressed, Fn::chorded},
         Phase::idle,
         {"chime.open"}},
        {"chord after the starting release does nothing",
         {},
         {Fn::pressed, Fn::released, Fn::chorded},
         Phase::listening,
         {"chime.open"}},
        {"release while preparing, then a full tap before listening",
         [](SessionRig& r) { r.targets.holdCapture = true; },
         {Fn::pressed, Fn::released, Fn::pressed, Fn::released},
         Phase::preparing,
         {"chime.open"}},
        {"a refused start leaves the next release alone",
         [](SessionRig& r) { r.engine->ready = false; },
         {Fn::pressed, Fn::released},
         Phase::failed,
         {}},
        {"a release alone in idle", {}, {Fn::released}, Phase::idle, {}},
        {"a chord alone in idle", {}, {Fn::chorded}, Phase::idle, {}},
    };
    for (const Row& row : rows) {
        SessionRig rig;
        // Rows without a set-up hold an empty std::function, and calling one throws.
        if (row.arrange)
            row.arrange(rig);
        rig.takeLog();
        for (Fn event : row.events)
            rig.dictation->functionKey(event);
        EXPECT_EQ(rig.dictation->phase(), row.phase) << row.name;
        QStringList chimes = rig.log->filter("chime.");
        EXPECT_EQ(chimes, row.chimes) << row.name;
    }
}

// Brings a dictation to each of four end phases, then checks that one press is enough to listen
// again.
TEST(DictationFunctionKey, APressOverAnOutcomeStartsANewDictation)
{
    const std::vector<std::pair<const char*, std::function<void(SessionRig&)>>> outcomes = {
        {"inserted", [](SessionRig&) {}},
        {"copied", [](SessionRig& r) { r.dictation->copyTranscript(); }},
        {"readyToCopy", [](SessionRig& r) { r.targets.field->outcome = DeliveryOutcome::focusChanged; }},
        {"failed", [](SessionRig& r) { r.engine->reply = " "; }},
    };
    for (const auto& [name, arrange] : outcomes) {
        SessionRig rig;
        // The copied case is arranged after the dictation, because copyTranscript() needs a
        // transcript. The others change what the fakes will answer and must be set before it
        // starts.
        if (std::string(name) != "copied")
            arrange(rig);
        rig.dictation->toggle();
        rig.dictation->stop();
        if (std::string(name) == "copied")
            arrange(rig);
        // Without this check a dictation that had not ended would pass the last expectation
        // without the press doing anything.
        ASSERT_NE(rig.dictation->phase(), Phase::listening) << name;
        rig.dictation->functionKey(Fn::pressed);
        EXPECT_EQ(rig.dictation->phase(), Phase::listening) << name;
    }
}

TEST(DictationEscape, WhileListeningItCancelsWithTheClosingChimeAndRemovesTheFile)
{
    SessionRig rig;
    rig.dictation->toggle();
    // Taken while the recording still runs, so that the file's removal can be checked afterwards.
    const QString file = rig.recorder()->path;
    rig.takeLog();
    rig.dictation->dismissPanel();
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
    EXPECT_EQ(rig.takeLog(), QStringList({"chime.close", "panel.hide"}));
    EXPECT_TRUE(rig.recorder()->stopped);
    EXPECT_FALSE(QFile::exists(file));
    // The fake's value is an optional, so false means the controller withdrew the key, not that it
    // never asked.
    EXPECT_EQ(rig.shortcut->escape, false);
    EXPECT_EQ(rig.shortcut->finish, false);
    EXPECT_FALSE(rig.dictation->overlayPresented());
}

TEST(DictationEscape, OverAnOutcomeItOnlyHidesThePanel)
{
    SessionRig rig;
    rig.dictation->toggle();
    rig.dictation->stop();
    rig.dictation->copyTranscript();
    // The controller still asks for Escape while the panel shows an outcome; dismissing the panel
    // gives the key back.
    ASSERT_EQ(rig.shortcut->escape, true);
    rig.takeLog();
    rig.dictation->dismissPanel();
    EXPECT_EQ(rig.dictation->phase(), Phase::copied);
    EXPECT_EQ(rig.takeLog(), QStringList({"panel.hide"}));
    EXPECT_EQ(rig.shortcut->escape, false);
    // A copied panel hides by itself after 2 s, as DictationCopy shows. At 3 s a timer left
    // running would have logged a second panel.hide.
    rig.clock.advance(3s);
    EXPECT_TRUE(rig.log->isEmpty()) << "the dismissal was cancelled";
}

// An engine that is not ready makes the start fail. Dismissing then leaves phase and message as
// they are, and the 5 s timer still clears both.
TEST(DictationEscape, OverAFailureTheMessageStaysAndStillResetsOnItsTimer)
{
    SessionRig rig;
    rig.engine->ready = false;
    rig.dictation->toggle();
    rig.dictation->dismissPanel();
    EXPECT_EQ(rig.dictation->phase(), Phase::failed);
    EXPECT_FALSE(rig.dictation->error().isEmpty());
    rig.clock.advance(5s);
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
    EXPECT_TRUE(rig.dictation->error().isEmpty());
}

TEST(DictationCopy, SuccessFailureAndNothingToCopy)
{
    SessionRig rig;
    rig.dictation->copyTranscript();
    EXPECT_EQ(rig.dictation->phase(), Phase::idle) << "an empty transcript copies nothing";
    EXPECT_EQ(rig.clipboard.text(), QString());

    // With no field to insert into, the finished transcript is offered for copying instead.
    rig.targets.field = nullptr;
    rig.dictation->toggle();
    rig.dictation->stop();
    ASSERT_EQ(rig.dictation->phase(), Phase::readyToCopy);
    // A refused copy keeps the phase and the panel, so the same call can be tried again; the later
    // success also clears the error.
    rig.clipboard.setRefusesText(true);
    rig.dictation->copyTranscript();
    EXPECT_EQ(rig.dictation->error(), "Couldn’t copy. Select the transcript in Olvarin and press Ctrl+C.");
    EXPECT_EQ(rig.dictation->phase(), Phase::readyToCopy);
    EXPECT_TRUE(rig.panel->visible);

    rig.clipboard.setRefusesText(false);
    rig.dictation->copyTranscript();
    EXPECT_EQ(rig.clipboard.text(), "hello world");
    EXPECT_EQ(rig.dictation->error(), QString());
    EXPECT_EQ(rig.dictation->phase(), Phase::copied);
    // The 2 s timer hides the panel but leaves the phase at copied.
    rig.clock.advance(2s);
    EXPECT_FALSE(rig.panel->visible);
    EXPECT_EQ(rig.dictation->phase(), Phase::copied);

    // A hidden panel stays hidden.
    rig.dictation->copyTranscript();
    EXPECT_FALSE(rig.panel->visible);
}

TEST(DictationCopy, NothingWhileListeningSoTheRecordingIsNeverOrphaned)
{
    // The history entry gives the controller a transcript to copy. With an empty one the copy
    // would do nothing anyway and the test would prove nothing.
    SessionRig rig(true, {HistoryEntry{QUuid::createUuid(), {}, "earlier words", {}, {}, {}}});
    rig.dictation->toggle();
    rig.dictation->copyTranscript();
    EXPECT_EQ(rig.dictation->phase(), Phase::listening);
    EXPECT_EQ(rig.clipboard.text(), QString());
    // The finish key is still requested and stop() still completes, so the refused copy left the
    // running dictation whole.
    EXPECT_EQ(rig.shortcut->finish, true);
    rig.dictation->stop();
    EXPECT_EQ(rig.dictation->phase(), Phase::inserted);
}

// Follows two overlapping starts. The fake records the cancelled token but does not act on it, so
// the first start ends when the test resolves it, and the second may begin only then.
TEST(DictationEngine, RetryDuringStartUpWaitsForTheCancelledStartAndStillPreparesTheFormatter)
{
    // The hold is set before construction because the controller starts the engine while it is
    // being built.
    SessionRig rig(true, {}, [](SessionRig& r) { r.engine->holdStarts = true; });
    ASSERT_EQ(rig.engine->starts.size(), 1u);
    rig.dictation->retryEngine();
    EXPECT_TRUE(rig.engine->startTokens[0].isCancelled());
    EXPECT_EQ(rig.engine->starts.size(), 1u) << "the new start waits for the cancelled one to return";
    rig.engine->starts[0].resolve({});
    ASSERT_EQ(rig.engine->starts.size(), 2u);
    // The first start returned after its cancellation, so it does not count as a start to prepare
    // the formatter for.
    EXPECT_TRUE(rig.formatter->preparedRoots.empty());
    rig.engine->starts[1].resolve({});
    EXPECT_EQ(rig.formatter->preparedRoots.size(), 1u);

    rig.engine->holdStarts = false;
    rig.dictation->retryEngine();
    EXPECT_EQ(rig.engine->starts.size(), 3u);
    EXPECT_EQ(rig.formatter->preparedRoots.size(), 1u) << "a later retry does not prepare it again";
}

TEST(DictationEngine, ARetryAfterStartUpOnlyStartsTheEngine)
{
    SessionRig rig;
    // Drops the engine start and the formatter preparation of construction, so the list below
    // shows the retry alone.
    rig.takeLog();
    rig.dictation->retryEngine();
    EXPECT_EQ(rig.takeLog(), QStringList({"engine.start"}));
}

// Both edits reach the improvement channel, but just the one made with true teaches the
// dictionary. The transcript follows whichever entry is newest: it ignores an edit to the older
// one, falls back to that one's edited text on deletion and returns on undo.
TEST(DictationHistory, EditsDeletionsAndUndoKeepTheLatestTranscriptInStep)
{
    const HistoryEntry newest{QUuid::createUuid(), {}, "newest text", {}, {}, {}};
    const HistoryEntry older{QUuid::createUuid(), {}, "older text", {}, {}, {}};
    SessionRig rig(true, {newest, older});

    rig.dictation->updateHistoryEntry(older, "older fixed", false);
    EXPECT_EQ(rig.dictation->transcript(), "newest text");
    EXPECT_EQ(rig.history->entries[1].text, "older fixed");
    ASSERT_EQ(rig.improvement->corrections.size(), 1u);
    EXPECT_TRUE(rig.dictionary->learnings.empty());

    rig.dictation->updateHistoryEntry(newest, "newest fixed", true);
    EXPECT_EQ(rig.dictation->transcript(), "newest fixed");
    ASSERT_EQ(rig.dictionary->learnings.size(), 1u);
    // The learned pair starts from the text before the edit, which the passed entry still carries.
    EXPECT_EQ(rig.dictionary->learnings[0].recognized, "newest text");
    EXPECT_EQ(rig.dictionary->learnings[0].corrected, "newest fixed");
    EXPECT_EQ(rig.improvement->corrections.size(), 2u);

    // This copy still holds the old text; the fake store finds the entry by its id.
    rig.dictation->deleteHistoryEntry(newest);
    EXPECT_EQ(rig.dictation->latestEntryID(), older.id);
    EXPECT_EQ(rig.dictation->transcript(), "older fixed");
    rig.dictation->undoDeleteHistoryEntry();
    EXPECT_EQ(rig.dictation->latestEntryID(), newest.id);
    EXPECT_EQ(rig.dictation->transcript(), "newest fixed");

    rig.dictation->deleteHistoryEntry(newest);
    rig.dictation->deleteHistoryEntry(older);
    // With no entry left there is no latest id, and the transcript is empty rather than stale.
    EXPECT_EQ(rig.dictation->latestEntryID(), std::nullopt);
    EXPECT_EQ(rig.dictation->transcript(), QString());
}

// A listening session keeps its panel when the main window takes over; a finished one loses the
// panel and the Escape request but keeps its phase.
TEST(DictationWindow, BecomingKeyHidesThePanelUnlessBusy)
{
    SessionRig rig;
    rig.dictation->toggle();
    rig.dictation->mainWindowBecameKey();
    EXPECT_TRUE(rig.panel->visible);
    rig.dictation->stop();
    rig.dictation->mainWindowBecameKey();
    EXPECT_FALSE(rig.panel->visible);
    EXPECT_EQ(rig.dictation->phase(), Phase::inserted);
    EXPECT_EQ(rig.shortcut->escape, false);
}

TEST(DictationWindow, SettingsPagesOpenOnRequest)
{
    SessionRig rig;
    rig.dictation->openMicrophoneSettings();
    rig.dictation->openAccessibilitySettings();
    rig.dictation->openSoundInputSettings();
    EXPECT_EQ(rig.panes.opened, QStringList({"microphone", "accessibility", "sound input"}));
    EXPECT_EQ(rig.dictation->error(), QString());
}

TEST(DictationWindow, SaysSoWhenNoSettingsProgramOpens)
{
    SessionRig rig;
    rig.panes.missing = true;
    QStringList said;
    // Stores the error at every change signal, so clearing it is recorded as well.
    QObject::connect(rig.dictation.get(), &Dictation::errorChanged, [&] { said << rig.dictation->error(); });
    rig.dictation->openAccessibilitySettings();
    rig.dictation->openMicrophoneSettings();
    rig.dictation->openSoundInputSettings();
    const QString message = SettingsPanes::unavailableMessage();
    // Three presses give five values: the first sets the message, the other two each clear it and
    // set it again.
    EXPECT_EQ(said, (QStringList{message, QString(), message, QString(), message}))
        << "the second press is announced again, not lost behind the first";
    EXPECT_EQ(rig.dictation->phase(), Phase::idle) << "no dictation is disturbed";
}

TEST(DictationShutdown, WhileListeningTheRecordingIsDiscardedAndServicesStopInOrder)
{
    SessionRig rig;
    // The fake field reports what the test puts here, not what was inserted. Between the prefix
    // and the suffix stands the inserted text, which the test later edits to hello there world.
    rig.targets.field->text = "Dear team, hello world Thanks.";
    rig.dictation->toggle();
    rig.dictation->stop();
    rig.targets.field->text = "Dear team, hello there world Thanks.";
    rig.clock.advance(1s);
    rig.dictionary->learnedWord = "there";
    rig.dictation->toggle();
    const QString file = rig.recorder()->path;
    // Emptied after the second start, so the list below holds what shutdown did and nothing from
    // the dictations.
    rig.takeLog();
    rig.dictation->shutdown();
    // The recording is given up first, with its chime and panel; the services follow, and the
    // history is flushed last.
    EXPECT_EQ(rig.takeLog(),
              QStringList({"chime.close", "panel.hide", "tests.stopPlayback", "tests.cancelComparison",
                           "engine.shutdown", "formatter.shutdown", "shortcut.shutdown", "history.flush"}));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
    EXPECT_EQ(rig.dictionary->learnings.size(), 1u) << "the new start ended the watch, which still learned";
}

// The dictation is over, so there is no recording to discard and no chime. The edit made in the
// field is still learned once, but the phase stays idle instead of showing the learned word.
TEST(DictationShutdown, AnIdleShutdownPlaysNothingAndEndsTheFieldWatchQuietly)
{
    SessionRig rig;
    rig.targets.field->text = "Dear team, hello world Thanks.";
    rig.dictation->toggle();
    rig.dictation->stop();
    rig.targets.field->text = "Dear team, hello there Thanks.";
    rig.dictionary->learnedWord = "there";
    rig.clock.advance(1s);
    rig.takeLog();
    rig.dictation->shutdown();
    EXPECT_EQ(rig.log->filter("chime.").size(), 0);
    ASSERT_EQ(rig.dictionary->learnings.size(), 1u);
    EXPECT_EQ(rig.dictation->phase(), Phase::idle) << "no announcement";
    // A minute later the count is unchanged, so no field watch goes on after shutdown.
    rig.clock.advance(60s);
    EXPECT_EQ(rig.dictionary->learnings.size(), 1u);
}
