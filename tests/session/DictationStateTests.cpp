/*
 * Checks the controller's outward state: what construction sets going, which status text and hot
 * keys go with each phase, and how failures clear themselves. A rig argument of false builds a
 * passive controller, and a setup callback changes the fakes before the controller exists, which
 * is needed for whatever the constructor reads. Several tests walk one controller through a chain
 * of phases, so their steps depend on the state left by the step before. Time moves just when the
 * fake clock is advanced.
 */
#include "SessionFakes.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;
using Phase = Dictation::Phase;
using Page = Dictation::Page;

namespace {

// Builds an entry on a fixed day, so the minute alone decides which of two is newer. The ID is
// random, so a test that compares IDs has to keep the entry it passed in.
HistoryEntry entry(const QString& text, int minute)
{
    return {QUuid::createUuid(),
            QDateTime(QDate(2026, 3, 1), QTime(8, minute), QTimeZone::utc()),
            text,
            2.0,
            text,
            std::nullopt};
}

} // namespace

TEST(DictationPages, RawValuesRoundTripAndNothingElseMakesAPage)
{
    const std::vector<std::pair<Page, QString>> pages = {
        {Page::home, "Home"},         {Page::history, "History"},   {Page::dictionary, "Dictionary"},
        {Page::tests, "Voice tests"}, {Page::settings, "Settings"},
    };
    for (const auto& [page, raw] : pages) {
        EXPECT_EQ(Dictation::rawValue(page), raw);
        EXPECT_EQ(Dictation::pageFromRaw(raw), page);
    }
    // Matching is exact: a different case, a shortened name, an empty string and a leading space
    // are each turned down rather than corrected.
    for (const QString raw : {"home", "Voice Tests", "Tests", "", " Home"})
        EXPECT_EQ(Dictation::pageFromRaw(raw), std::nullopt) << raw.toStdString();
}

TEST(DictationConstruction, LatestTranscriptComesFromTheNewestHistoryEntry)
{
    SessionRig empty;
    EXPECT_EQ(empty.dictation->transcript(), QString());
    EXPECT_EQ(empty.dictation->latestEntryID(), std::nullopt);

    const HistoryEntry newest = entry("newest words", 30);
    // The newer entry is also first in the list, at minute 30 against minute 10. Its words and its
    // ID must be taken together, or actions on the latest transcript would reach the wrong entry.
    SessionRig filled(true, {newest, entry("older words", 10)});
    EXPECT_EQ(filled.dictation->transcript(), "newest words");
    EXPECT_EQ(filled.dictation->latestEntryID(), newest.id);
    EXPECT_EQ(filled.dictation->phase(), Phase::idle);
    EXPECT_EQ(filled.dictation->page(), Page::home);
}

// Holds the history read open across construction. The controller must be usable at once with an
// empty transcript and fill it in when the read finishes, so that slow storage does not delay
// startup.
TEST(DictationConstruction, TheLatestTranscriptArrivesWithTheHistoryReadWithoutWaitingForIt)
{
    const HistoryEntry newest = entry("newest words", 30);
    SessionRig rig(true, {newest, entry("older words", 10)},
                   [](SessionRig& r) { r.history->holdRead = true; });
    // Made before the read: nothing known yet, and nothing waited for.
    EXPECT_EQ(rig.dictation->transcript(), QString());
    EXPECT_EQ(rig.dictation->latestEntryID(), std::nullopt);

    std::vector<bool> fromRead;
    // The flag is sampled inside the signal handler because it is true just for the duration of
    // that notification; reading it after finishRead would be too late.
    QObject::connect(rig.dictation.get(), &Dictation::latestEntryIdChanged, rig.dictation.get(),
                     [&] { fromRead.push_back(rig.dictation->latestFromRead()); });
    rig.history->finishRead();
    EXPECT_EQ(rig.dictation->transcript(), "newest words");
    EXPECT_EQ(rig.dictation->latestEntryID(), newest.id);
    // The page tells the read's latest entry from a new arrival.
    EXPECT_EQ(fromRead, std::vector<bool>{true});
    EXPECT_FALSE(rig.dictation->latestFromRead());
}

TEST(DictationConstruction, WithServicesItPreparesPanelChimesWarmUpAndTheEngineThenTheFormatter)
{
    SessionRig rig;
    EXPECT_EQ(rig.panelsMade, 1);
    EXPECT_EQ(rig.chimes.prepared, 1);
    ASSERT_EQ(rig.recorders.recorders.size(), 1u);
    const auto warmUp = rig.recorders.last();
    // The warm-up recorder is prepared and deleted without ever recording, and its file name sets
    // it apart from the recording of a dictation.
    EXPECT_TRUE(warmUp->path.contains("/olvarin-warmup-"));
    EXPECT_TRUE(warmUp->prepared);
    EXPECT_TRUE(warmUp->deleted);
    EXPECT_FALSE(warmUp->recording);
    // The formatter waits for the engine's start because it is prepared with the root folder that
    // the start yields, here /runtime.
    EXPECT_EQ(rig.takeLog(), QStringList({"engine.start", "formatter.prepare"}));
    ASSERT_EQ(rig.formatter->preparedRoots.size(), 1u);
    EXPECT_EQ(rig.formatter->preparedRoots[0], QString("/runtime"));
}

// A warm-up must not be what makes the system ask for permission. Without access it is skipped
// altogether, and the request count of zero shows that nobody was asked.
TEST(DictationConstruction, WarmUpNeverHappensWithoutMicrophoneAccess)
{
    SessionRig rig(true, {}, [](SessionRig& r) { r.microphone.granted = false; });
    EXPECT_TRUE(rig.recorders.recorders.empty());
    EXPECT_EQ(rig.microphone.requests, 0);
}

// Separates two ways of having no engine. After a failed start the formatter is still prepared,
// with no root; after a shutdown during the start it must not be, even though the start completes
// later.
TEST(DictationConstruction, FormatterIsPreparedAlsoWhenTheEngineFailedButNotWhenItsStartWasCancelled)
{
    SessionRig failed(true, {}, [](SessionRig& r) {
        r.engine->ready = false;
        r.engine->root = std::nullopt;
    });
    ASSERT_EQ(failed.formatter->preparedRoots.size(), 1u);
    EXPECT_EQ(failed.formatter->preparedRoots[0], std::nullopt);

    SessionRig cancelled(true, {}, [](SessionRig& r) { r.engine->holdStarts = true; });
    cancelled.dictation->shutdown();
    // The start finishes after the shutdown, so the continuation that would prepare the formatter
    // has to see that it was cancelled.
    cancelled.engine->starts.front().resolve({});
    EXPECT_TRUE(cancelled.formatter->preparedRoots.empty());
}

// A passive controller makes no panel, chimes, recorders or service calls when built. A press
// still gives a visible answer, through the same readiness check that an active controller uses.
TEST(DictationConstruction, APassiveControllerTouchesNothingAndRefusesDictation)
{
    SessionRig rig(false);
    EXPECT_EQ(rig.panelsMade, 0);
    EXPECT_EQ(rig.chimes.prepared, 0);
    EXPECT_TRUE(rig.recorders.recorders.empty());
    EXPECT_TRUE(rig.log->isEmpty());

    rig.engine->ready = false;
    rig.dictation->toggle();
    EXPECT_EQ(rig.dictation->phase(), Phase::failed);
    EXPECT_EQ(rig.dictation->error(), "The speech engine isn’t ready yet. Check it in Settings.");
    EXPECT_EQ(rig.panelsMade, 1) << "the panel comes into being on first use";
    EXPECT_EQ(rig.shortcut->requests, 0) << "a passive controller asks for no hot keys";
}

TEST(DictationConstruction, ChangesOfDictionaryFormatterAndTestStoreAreRepublished)
{
    SessionRig rig;
    // The spies are attached after construction, so signals sent while the controller was being
    // set up do not enter the counts.
    QSignalSpy changed(rig.dictation.get(), &Dictation::servicesChanged);
    QSignalSpy status(rig.dictation.get(), &Dictation::statusChanged);
    emit rig.dictionary->changed();
    emit rig.formatter->changed();
    emit rig.tests->changed();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(status.count(), 1) << "the status line shows the test store's progress";
}

// Ties the four callbacks to what they do: press starts, finish stops and delivers, the function
// key starts again from inserted, and escape cancels while listening.
TEST(DictationConstruction, ShortcutCallbacksReachTheControllerOnlyWhileItExists)
{
    SessionRig rig;
    // A copy, so the callbacks outlive the controller just as a hot key event already on its way
    // might.
    auto callbacks = rig.shortcut->callbacks;
    callbacks.press();
    EXPECT_EQ(rig.dictation->phase(), Phase::listening);
    callbacks.finish();
    EXPECT_EQ(rig.dictation->phase(), Phase::inserted);
    callbacks.functionKey(FunctionKeyEvent::pressed);
    EXPECT_EQ(rig.dictation->phase(), Phase::listening);
    callbacks.escape();
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);

    // Nothing is asserted after this point. The calls pass by returning normally, which requires
    // each callback to check that the controller is still there before using it.
    rig.dictation.reset();
    callbacks.press();
    callbacks.functionKey(FunctionKeyEvent::released);
    callbacks.escape();
    callbacks.finish();
}

// Takes one controller through the phases in order. The held fakes let each phase last long enough
// to read its text, and the order of the steps matters because each press or answer starts from
// the phase before.
TEST(DictationStatus, TextForEveryPhase)
{
    SessionRig rig;
    Dictation& d = *rig.dictation;
    EXPECT_EQ(d.status(), "Ready when you are");
    d.toggle();
    EXPECT_EQ(d.status(), "Listening");

    rig.engine->holdTranscriptions = true;
    rig.formatter->on = true;
    rig.formatter->hold = true;
    d.stop();
    EXPECT_EQ(d.status(), "Transcribing on your computer…");
    rig.engine->transcriptions.back().answer.resolve("words");
    EXPECT_EQ(d.status(), "Polishing your words…");
    // Set before the formatter answers, since that answer triggers delivery at once. With the
    // focus gone the words are not inserted, and the status offers them for copying instead.
    rig.targets.field->outcome = DeliveryOutcome::focusChanged;
    rig.formatter->answers.back().resolve({"Words.", std::nullopt});
    EXPECT_EQ(d.status(), "Ready to copy");
    d.copyTranscript();
    EXPECT_EQ(d.status(), "Copied to clipboard");

    rig.targets.holdCapture = true;
    d.toggle();
    EXPECT_EQ(d.status(), "Preparing microphone…");
    d.cancel();

    // A running save in the test store changes the text for listening, even though this is an
    // ordinary dictation and not a guided take.
    rig.tests->saving = true;
    rig.targets.holdCapture = false;
    d.toggle();
    EXPECT_EQ(d.status(), "Listening · Saving test audio");
    d.cancel();

    rig.microphone.granted = false;
    d.toggle();
    EXPECT_EQ(d.status(), "Let’s try that again");
}

TEST(DictationStatus, DeliveryOutcomesLearnedAndComparison)
{
    SessionRig rig;
    Dictation& d = *rig.dictation;
    d.toggle();
    d.stop();
    EXPECT_EQ(d.status(), "Sent to your text field");
    rig.dictionary->learnedWord = "Olvarin";
    // Imitates the user correcting the inserted words in the field. Advancing the clock lets the
    // watch on that field pick up the edit, and the fake dictionary then reports the word it
    // learned.
    rig.targets.field->text = "Dear team, hello Olvarin Thanks.";
    rig.clock.advance(61s);
    EXPECT_EQ(d.status(), "Added to your dictionary");
    d.undoLearnedWord();
    EXPECT_EQ(d.phase(), Phase::idle);
    EXPECT_EQ(d.status(), "Your transcript is also available in Olvarin.") << "idle shows the last detail";

    rig.tests->isComparing = true;
    rig.tests->progressText = "Model 2 of 2 · take 3 of 10";
    EXPECT_EQ(d.status(), "Model 2 of 2 · take 3 of 10");
    // The press is refused during a comparison and must not replace the progress text with a phase
    // text.
    d.toggle();
    EXPECT_EQ(d.status(), "Model 2 of 2 · take 3 of 10");
}

// The rows are consecutive steps on a single rig, so they cannot be reordered or run alone. Finish
// is enabled while listening and in no other row. Escape is enabled while there is something to
// cancel or a panel to hide.
TEST(DictationPhase, HotKeysFollowEveryPhaseWrite)
{
    struct Row {
        const char* step;
        std::function<void(SessionRig&)> act;
        Phase phase;
        bool escape;
        bool finish;
    };
    const std::vector<Row> rows = {
        {"preparing",
         [](SessionRig& r) {
             r.targets.holdCapture = true;
             r.dictation->toggle();
         },
         Phase::preparing, true, false},
        {"listening", [](SessionRig& r) { r.targets.captures.back().resolve(r.targets.field); },
         Phase::listening, true, true},
        {"transcribing",
         [](SessionRig& r) {
             r.engine->holdTranscriptions = true;
             r.dictation->stop();
         },
         Phase::transcribing, true, false},
        {"formatting",
         [](SessionRig& r) {
             r.formatter->on = true;
             r.formatter->hold = true;
             r.engine->transcriptions.back().answer.resolve("a b");
         },
         Phase::formatting, true, false},
        {"inserted",
         [](SessionRig& r) {
             r.formatter->answers.back().resolve({"A b.", std::nullopt});
         },
         Phase::inserted, true, false},
        {"panel dismissed", [](SessionRig& r) { r.clock.advance(2s); }, Phase::inserted, false, false},
        {"copied", [](SessionRig& r) { r.dictation->copyTranscript(); }, Phase::copied, false, false},
        {"failed",
         [](SessionRig& r) {
             r.engine->ready = false;
             r.dictation->toggle();
         },
         Phase::failed, true, false},
        {"reset", [](SessionRig& r) { r.clock.advance(5s); }, Phase::idle, false, false},
    };
    SessionRig rig;
    for (const Row& row : rows) {
        row.act(rig);
        EXPECT_EQ(rig.dictation->phase(), row.phase) << row.step;
        EXPECT_EQ(rig.shortcut->escape, row.escape) << row.step;
        EXPECT_EQ(rig.shortcut->finish, row.finish) << row.step;
    }
}

// The failures come at 0 and 4 seconds. At 8 seconds the first one's reset, due at 5, would
// already have fired, and the second one's is due at 9, which the last second reaches. The reset
// also clears the error and hides the panel.
TEST(DictationPhase, AFailureResetsAfterFiveSecondsAndEachNewFailureRestartsTheWait)
{
    SessionRig rig;
    rig.engine->ready = false;
    rig.dictation->toggle();
    rig.clock.advance(4s);
    rig.dictation->toggle();
    rig.clock.advance(4s);
    EXPECT_EQ(rig.dictation->phase(), Phase::failed) << "the second failure restarted the reset";
    rig.clock.advance(1s);
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
    EXPECT_EQ(rig.dictation->error(), QString());
    EXPECT_FALSE(rig.panel->visible);
    EXPECT_FALSE(rig.dictation->overlayPresented());
}

// The reset is due 5 seconds after the failure, but a new recording begins at 3. If the timer
// survived, it would return the controller to idle and hide the panel 2 seconds into the
// recording; the 10-second advance goes well past that moment.
TEST(DictationPhase, LeavingFailedCancelsTheReset)
{
    SessionRig rig;
    rig.engine->ready = false;
    rig.dictation->toggle();
    rig.clock.advance(3s);
    rig.engine->ready = true;
    rig.dictation->toggle();
    ASSERT_EQ(rig.dictation->phase(), Phase::listening);
    rig.clock.advance(10s);
    EXPECT_EQ(rig.dictation->phase(), Phase::listening);
    EXPECT_TRUE(rig.panel->visible);
}
