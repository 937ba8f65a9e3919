/*
 * Drives a dictation from stop() to its outcome on fake services: the engine's words pass through
 * the dictionary's replacements and the formatter into the history and then into the captured
 * field. Each test builds a SessionRig, starts with toggle() and ends the take with stop(). Unless
 * a fake is told to hold, the whole run completes inside stop(), so replies and switches have to
 * be set beforehand. A held fake parks the run at that point until the test resolves its answer,
 * and panel and error times pass only when the fake clock is advanced.
 */
#include "SessionFakes.h"

#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;
using Phase = Dictation::Phase;

// Covers two phases in which stop() has nothing to stop: before a start, and while the start still
// waits for the field.
TEST(DictationStop, OutsideListeningNothingHappens)
{
    SessionRig rig;
    rig.takeLog();
    rig.dictation->stop();
    // Holding the capture keeps toggle() from reaching listening, so the dictation stays in
    // preparing.
    rig.targets.holdCapture = true;
    rig.dictation->toggle();
    // Clears what the start wrote, so that the last check sees the second stop() alone.
    rig.takeLog();
    rig.dictation->stop();
    EXPECT_EQ(rig.dictation->phase(), Phase::preparing);
    EXPECT_TRUE(rig.log->isEmpty());
}

TEST(DictationDelivery, EveryOutcomeHasItsPhaseDetailPanelTimeAndWatch)
{
    // In the rows without a field the outcome is a filler, since no insertion takes place. The
    // trusted flag then decides which advice the user reads, and it makes no difference once a
    // paste was sent.
    struct Row {
        const char* name;
        bool field;
        DeliveryOutcome outcome;
        bool trusted;
        Phase phase;
        QString detail;
        std::chrono::milliseconds panelTime;
        bool watched;
    };
    const QString insertedDetail = "Your transcript is also available in Olvarin.";
    const QString unconfirmedDetail =
        "Pasted into your text field. If it didn’t appear, copy it from History.";
    const QString goneDetail = "The original text field is no longer available or has changed. Copy your "
                               "words and paste them anywhere.";
    const QString untrustedDetail =
        "Copy your words, or enable Accessibility in Settings to insert into other apps.";
    const std::vector<Row> rows = {
        {"inserted", true, DeliveryOutcome::inserted, true, Phase::inserted, insertedDetail, 2s, true},
        {"unconfirmed", true, DeliveryOutcome::unconfirmed, true, Phase::inserted, unconfirmedDetail, 2s,
         false},
        {"focus changed, trusted", true, DeliveryOutcome::focusChanged, true, Phase::readyToCopy, goneDetail,
         6s, false},
        {"focus changed, untrusted", true, DeliveryOutcome::focusChanged, false, Phase::readyToCopy,
         untrustedDetail, 6s, false},
        {"no field, trusted", false, DeliveryOutcome::inserted, true, Phase::readyToCopy, goneDetail, 6s,
         false},
        {"no field, untrusted", false, DeliveryOutcome::inserted, false, Phase::readyToCopy, untrustedDetail,
         6s, false},
    };
    for (const Row& row : rows) {
        SessionRig rig;
        if (!row.field)
            rig.targets.field = nullptr;
        else {
            rig.targets.field->outcome = row.outcome;
            // The fake's text is preset to what the field reads after the paste. A watch therefore
            // finds the pasted words unchanged and learns nothing that would alter the phase.
            rig.targets.field->text = "Dear team, hello world Thanks.";
        }
        rig.targets.trusted = row.trusted;
        rig.dictation->toggle();
        rig.dictation->stop();
        EXPECT_EQ(rig.dictation->phase(), row.phase) << row.name;
        EXPECT_EQ(rig.dictation->detail(), row.detail) << row.name;
        EXPECT_EQ(rig.dictation->transcript(), "hello world") << row.name;
        // The words reach the history whatever becomes of the paste, which is what makes the
        // advice to copy them workable.
        EXPECT_EQ(rig.history->entries.size(), 1u) << row.name;
        EXPECT_TRUE(SessionRig::recordingsOnDisk().isEmpty()) << row.name;
        if (row.field) {
            EXPECT_EQ(rig.targets.field->inserted, QStringList({"hello world"})) << row.name;
        }

        // Checks the panel's time to the millisecond: for 2s it is still visible at 1999 ms and
        // gone at 2000 ms.
        rig.clock.advance(row.panelTime - 1ms);
        EXPECT_TRUE(rig.panel->visible) << row.name;
        if (row.field) {
            // Reads of the field within the panel's time reveal the watch. It follows a confirmed
            // insertion and no other outcome, because without confirmation there are no known
            // words to compare with.
            EXPECT_EQ(rig.targets.field->reads > 0, row.watched) << row.name;
        }
        rig.clock.advance(1ms);
        EXPECT_FALSE(rig.panel->visible) << row.name;
        EXPECT_EQ(rig.dictation->phase(), row.phase)
            << row.name << ": the outcome stays after the panel left";
        EXPECT_EQ(rig.shortcut->escape, false) << row.name;
    }
}

// Follows one text through its stages: "hello old fairy" from the engine, "hello Olvarin" after
// the replacements, "Hello, Olvarin." from the formatter. The entry keeps the first and the last.
TEST(DictationDelivery, TheHistoryEntryHoldsTheTakeItsRawTextAndTheFormattersNote)
{
    SessionRig rig;
    rig.formatter->on = true;
    rig.formatter->polished = TranscriptFormatter::Result{"Hello, Olvarin.", "Kept a name"};
    rig.dictionary->replacements = {{"old fairy", "Olvarin"}};
    rig.dictionary->words = {"Olvarin", "Mandalay"};
    rig.engine->reply = "hello old fairy";
    // Moves the time away from the rig's creation, and the 7 s below move it on from the start, so
    // createdAt can match the start alone.
    rig.clock.advance(1s);
    const QDateTime startedAt = rig.clock.now();
    rig.dictation->toggle();
    rig.recorder()->time = 7.0;
    rig.clock.advance(7s);
    ASSERT_DOUBLE_EQ(rig.dictation->elapsed(), 7.0);
    // The recorder's time grows after elapsed() last showed 7.0. The entry must hold 7.4, the
    // length at the stop, and not the last value displayed.
    rig.recorder()->time = 7.4;
    rig.dictation->stop();

    ASSERT_EQ(rig.formatter->inputs, QStringList({"hello Olvarin"}));
    EXPECT_EQ(rig.formatter->vocabularies[0], QStringList({"Olvarin", "Mandalay"}));
    ASSERT_EQ(rig.history->entries.size(), 1u);
    const HistoryEntry& entry = rig.history->entries[0];
    EXPECT_EQ(entry.createdAt, startedAt);
    EXPECT_EQ(entry.text, "Hello, Olvarin.");
    EXPECT_EQ(entry.duration, 7.4);
    // The original is the engine's text before the replacements, not the formatter's input "hello
    // Olvarin".
    EXPECT_EQ(entry.originalText, QString("hello old fairy"));
    EXPECT_EQ(entry.formattingNote, QString("Kept a name"));
    EXPECT_EQ(rig.dictation->latestEntryID(), entry.id);
    EXPECT_EQ(rig.dictation->transcript(), "Hello, Olvarin.");
    ASSERT_EQ(rig.improvement->captures.size(), 1u);
    // The capture carries the id of the history entry, so that a correction seen later can be
    // matched to it.
    EXPECT_EQ(rig.improvement->captures[0].entry, entry.id);
    EXPECT_EQ(rig.improvement->captures[0].recognized, "hello old fairy");
    EXPECT_EQ(rig.improvement->captures[0].finalText, "Hello, Olvarin.");
    EXPECT_EQ(rig.improvement->captures[0].prompt, std::nullopt);
}

TEST(DictationDelivery, WithFormattingOffThePhaseSkipsPolishingButTheFormatterIsStillAsked)
{
    SessionRig rig;
    std::vector<Phase> phases;
    // Connected before the start so that preparing is recorded too.
    QObject::connect(rig.dictation.get(), &Dictation::phaseChanged,
                     [&] { phases.push_back(rig.dictation->phase()); });
    rig.dictation->toggle();
    rig.dictation->stop();
    // Transcribing is reported twice and formatting not at all, so a listener must cope with the
    // same phase being announced again.
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::preparing, Phase::listening, Phase::transcribing,
                                          Phase::transcribing, Phase::inserted}));
    EXPECT_EQ(rig.formatter->inputs, QStringList({"hello world"}));
    EXPECT_EQ(rig.history->entries[0].formattingNote, std::nullopt);
}

TEST(DictationDelivery, ATakeKeptAsAVoiceTestIsSavedBeforeTranscriptionWithTheRawText)
{
    SessionRig rig;
    // Has to be set before toggle(): the switch is read at the start of the take, as the second
    // half of this test shows.
    rig.tests->saving = true;
    rig.engine->holdTranscriptions = true;
    rig.dictionary->replacements = {{"world", "World"}};
    rig.dictation->toggle();
    rig.recorder()->time = 3.5;
    rig.dictation->stop();
    // The engine is still held here, so the save cannot have waited for its answer. The recording
    // must be saved at this point because it is removed once the take is over.
    ASSERT_EQ(rig.tests->saves.size(), 1u);
    EXPECT_TRUE(rig.tests->saves[0].fileExisted);
    EXPECT_EQ(rig.tests->saves[0].duration, 3.5);
    EXPECT_EQ(rig.tests->saves[0].prompt, std::nullopt);
    EXPECT_EQ(rig.dictation->status(), "Transcribing on your computer…");
    rig.engine->transcriptions.back().answer.resolve("hello world");
    ASSERT_EQ(rig.tests->originals.size(), 1u);
    // The voice test keeps "hello world" as recognized, while the transcript has the replacement
    // "World".
    EXPECT_EQ(rig.tests->originals[0].second, "hello world");
    EXPECT_EQ(rig.dictation->transcript(), "hello World");

    rig.dictation->toggle();
    // Switched off after the start, this affects the next take and not the running one, which
    // brings the saves to 2.
    rig.tests->saving = false;
    rig.dictation->stop();
    rig.engine->transcriptions.back().answer.resolve("again");
    EXPECT_EQ(rig.tests->saves.size(), 2u) << "the switch is read when the take starts";
}

// A blank take ends as failed with an advice to the user. The history stays as it was, while the
// improvement service still receives one capture.
TEST(DictationDelivery, ABlankResultIsRecordedNowhereAndNotPastedButStillOffered)
{
    // The last sample contains U+2003, a space outside ASCII, so a test for plain spaces would not
    // be enough.
    for (const QString blank : {"", "   ", "\n\t \u2003"}) {
        // The earlier entry shows that the count stays at 1 and that latestEntryID() does not fall
        // back to an older dictation.
        SessionRig rig(true, {HistoryEntry{QUuid::createUuid(), {}, "earlier", {}, {}, {}}});
        rig.engine->reply = blank;
        rig.dictation->toggle();
        rig.dictation->stop();
        EXPECT_EQ(rig.dictation->transcript(), blank);
        EXPECT_EQ(rig.dictation->latestEntryID(), std::nullopt);
        EXPECT_EQ(rig.history->entries.size(), 1u);
        EXPECT_EQ(rig.improvement->captures.size(), 1u);
        EXPECT_TRUE(rig.targets.field->inserted.isEmpty()) << "white space never goes into the user's field";
        EXPECT_EQ(rig.dictation->phase(), Phase::failed);
        EXPECT_EQ(rig.dictation->error(),
                  "No speech was recognized. Move closer to your microphone and try again.");
        EXPECT_TRUE(SessionRig::recordingsOnDisk().isEmpty());
    }
}

TEST(DictationDelivery, FailuresOfTheEngineAndTheFormatter)
{
    struct Row {
        const char* name;
        // Called after stop(), when the engine holds its request, so it acts on a dictation that
        // is already waiting.
        std::function<void(SessionRig&)> fail;
        QString message;
        // True where the engine had answered before the failure: the recognized text is stored
        // with the voice test even though the dictation fails afterwards.
        bool recognizedTextSaved;
    };
    // Both transport errors lead to one message and their own texts stay hidden, an EngineError is
    // shown word for word, and a cancellation from outside reads as an interruption.
    const std::vector<Row> rows = {
        {"engine unreachable",
         [](SessionRig& r) {
             r.engine->transcriptions.back().answer.fail(
                 TransportError(TransportErrorKind::cannotConnect, "refused"));
         },
         "Couldn’t reach the speech engine. Restart it in Settings, then record again.", false},
        {"engine timed out",
         [](SessionRig& r) {
             r.engine->transcriptions.back().answer.fail(
                 TransportError(TransportErrorKind::timedOut, "timed out"));
         },
         "Couldn’t reach the speech engine. Restart it in Settings, then record again.", false},
        {"engine message",
         [](SessionRig& r) {
             r.engine->transcriptions.back().answer.fail(
                 EngineError("The speech engine stopped. Retry it in Settings."));
         },
         "The speech engine stopped. Retry it in Settings.", false},
        {"engine restarted under the request",
         [](SessionRig& r) { r.engine->transcriptions.back().answer.fail(CancellationError()); },
         "The dictation was interrupted. Record again.", false},
        {"formatter shut down under the request",
         [](SessionRig& r) {
             // Resolving the engine's answer carries the dictation on to the formatter at once,
             // which is why its request can be failed on the next line.
             r.engine->transcriptions.back().answer.resolve("words");
             r.formatter->answers.back().fail(CancellationError());
         },
         "The dictation was interrupted. Record again.", true},
    };
    for (const Row& row : rows) {
        SessionRig rig;
        rig.tests->saving = true;
        rig.engine->holdTranscriptions = true;
        rig.formatter->on = true;
        rig.formatter->hold = true;
        rig.dictation->toggle();
        rig.dictation->stop();
        row.fail(rig);
        EXPECT_EQ(rig.dictation->phase(), Phase::failed) << row.name;
        EXPECT_EQ(rig.dictation->error(), row.message) << row.name;
        EXPECT_TRUE(rig.history->entries.empty()) << row.name;
        EXPECT_TRUE(rig.improvement->captures.empty()) << row.name;
        // The take was saved before transcription, so a failure of the engine does not lose it.
        EXPECT_EQ(rig.tests->saves.size(), 1u) << row.name;
        EXPECT_EQ(rig.tests->originals.size(), row.recognizedTextSaved ? 1u : 0u) << row.name;
        EXPECT_TRUE(SessionRig::recordingsOnDisk().isEmpty()) << row.name;
        // A failure clears itself: after 5 s the phase is idle and the message is gone.
        rig.clock.advance(5s);
        EXPECT_EQ(rig.dictation->phase(), Phase::idle) << row.name;
        EXPECT_EQ(rig.dictation->error(), QString()) << row.name;
    }
}

// A cancel (or Escape) at each point where the road waits; the late answer
// then arrives and must change nothing, and the recording is gone.
// Quitting while a paste is under way: the controller goes first and the
// paste ends after it. The recording is removed and nothing of the gone
// controller is touched (a sanitizer build reports a use after free).
TEST(DictationDelivery, APasteEndingAfterTheDictationIsGoneOnlyRemovesTheRecording)
{
    SessionRig rig;
    rig.dictation->toggle();
    // The path is noted while the recorder is at hand, because the dictation is gone when the file
    // is checked.
    const QString file = rig.recorder()->path;
    rig.targets.field->holdInsert = true;
    rig.dictation->stop();
    rig.background.releaseAll();
    ASSERT_EQ(rig.targets.field->insertions.size(), 1u);
    // Kept by the test so that the paste can be ended after the dictation's destruction. The rig,
    // and with it the field, lives on.
    Pending<DeliveryOutcome> paste = rig.targets.field->insertions.back();

    rig.dictation.reset();
    paste.resolve(DeliveryOutcome::inserted);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(SessionRig::recordingsOnDisk().isEmpty());
}

// Each row parks the dictation at one wait, cancels it there and then lets the late answer arrive.
// The expected counts show how far the run had come before the cancel.
TEST(DictationDelivery, ACancelAtEveryAwaitDropsTheRestOfTheRoad)
{
    struct Row {
        const char* point;
        // Sets the hold and then stops, in this order, since an unheld run would go straight to
        // its outcome.
        std::function<void(SessionRig&)> reach;
        std::function<void(SessionRig&)> release;
        Phase waiting;
        // Just the paste row has an entry, because the history is written before the paste is
        // asked for. That entry stays after the cancel, and the paste already sent stays counted.
        size_t entries;
        int pastes;
    };
    const std::vector<Row> rows = {
        {"recorder stopping",
         [](SessionRig& r) {
             r.background.hold = true;
             r.dictation->stop();
         },
         [](SessionRig& r) { r.background.releaseAll(); }, Phase::transcribing, 0, 0},
        {"engine answer",
         [](SessionRig& r) {
             r.engine->holdTranscriptions = true;
             r.dictation->stop();
         },
         [](SessionRig& r) { r.engine->transcriptions.back().answer.resolve("late words"); },
         Phase::transcribing, 0, 0},
        {"formatter answer",
         [](SessionRig& r) {
             r.formatter->on = true;
             r.formatter->hold = true;
             r.dictation->stop();
         },
         [](SessionRig& r) {
             r.formatter->answers.back().resolve({"Late words.", std::nullopt});
         },
         Phase::formatting, 0, 0},
        {"paste",
         [](SessionRig& r) {
             // The formatter is off in this row, so the phase while the paste waits is still
             // transcribing.
             r.targets.field->holdInsert = true;
             r.dictation->stop();
         },
         [](SessionRig& r) { r.targets.field->insertions.back().resolve(DeliveryOutcome::inserted); },
         Phase::transcribing, 1, 1},
    };
    // In the second round a new dictation is already listening when the old answer arrives.
    // Looking at the phase alone could not tell the two runs apart, so the old one must recognize
    // that it was superseded.
    for (const bool newStart : {false, true}) {
        for (const Row& row : rows) {
            const std::string name = std::string(row.point) + (newStart ? ", then a new start" : "");
            SessionRig rig;
            rig.tests->saving = true;
            rig.dictation->toggle();
            const QString file = rig.recorder()->path;
            row.reach(rig);
            ASSERT_EQ(rig.dictation->phase(), row.waiting) << name;

            rig.dictation->copyTranscript();
            EXPECT_EQ(rig.dictation->phase(), row.waiting) << name << ": no copy while working";
            rig.dictation->toggle();
            EXPECT_EQ(rig.dictation->phase(), row.waiting) << name << ": no start while working";

            // Empties the log so that hiding the panel is the sole action left to find.
            rig.takeLog();
            rig.dictation->dismissPanel();
            EXPECT_EQ(rig.dictation->phase(), Phase::idle) << name;
            EXPECT_EQ(rig.takeLog(), QStringList({"panel.hide"})) << name << ": no chime after listening";
            if (newStart) {
                // Lets the new start through while the old run's work still waits for its release.
                rig.background.hold = false;
                rig.dictation->toggle();
                ASSERT_EQ(rig.dictation->phase(), Phase::listening) << name;
            }
            row.release(rig);
            rig.background.releaseAll();

            EXPECT_EQ(rig.dictation->phase(), newStart ? Phase::listening : Phase::idle) << name;
            EXPECT_EQ(rig.dictation->error(), QString()) << name;
            EXPECT_EQ(rig.dictation->detail(), QString()) << name;
            EXPECT_EQ(rig.history->entries.size(), row.entries) << name;
            EXPECT_EQ(rig.targets.field->inserted.size(), row.pastes) << name;
            EXPECT_FALSE(QFile::exists(file)) << name;
            // The one file left after a new start belongs to the new take, as the old path was
            // just checked.
            EXPECT_EQ(SessionRig::recordingsOnDisk().size(), newStart ? 1 : 0) << name;
            // The cancel during the recorder's stop comes before the save, so nothing is stored.
            // At the later points the save had already happened, and the new take is still
            // listening and adds none.
            EXPECT_EQ(rig.tests->saves.size(),
                      row.entries == 0 && std::string(row.point) == "recorder stopping" ? 0u : 1u)
                << name << ": a superseded stop saves no take";
            // In the paste row the late answer is a confirmed insertion, which would normally
            // begin a watch. Ten seconds are ample for a read to show.
            rig.clock.advance(10s);
            EXPECT_EQ(rig.targets.field->reads, 0) << name << ": no field watch";
        }
    }
}
