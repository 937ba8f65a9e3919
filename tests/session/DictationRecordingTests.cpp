/*
 * Tests how a recording begins, is metered and ends, with a fake clock, recorder, microphone and
 * background queue standing in for the real ones. A press passes through refusals,
 * acknowledgement, field capture, microphone access and recorder start, and the tests stop it at
 * different points to cancel or fail it there. Constructing the rig with microphone access already
 * makes one warm-up recorder, so a recorder count of one means that no recording was started. Many
 * checks empty the call log first and then compare what a single action added to it.
 */
#include "SessionFakes.h"

#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;
using Phase = Dictation::Phase;
using Page = Dictation::Page;

namespace {
const RecordingPrompt prompt{"p1", "Read this sentence aloud.", "plain"};

// Counts entries equal to the whole string, not ones that merely contain it. The cast narrows Qt's
// wider size type to the int the callers compare with.
int count(const QStringList& log, const QString& call)
{
    return int(log.count(call));
}
} // namespace

// Each row brings a fresh controller into one state that refuses a start, then presses both the
// toggle and the function key. A refusal is silent: the phase, the log and the number of recorders
// stay as they were. The guided row ends in failed, yet is refused too, whereas an ordinary
// failure accepts the next press.
TEST(DictationToggle, EachRefusalInItsOrder)
{
    struct Row {
        const char* refusal;
        std::function<void(SessionRig&)> arrange;
        Phase expected;
    };
    const std::vector<Row> rows = {
        {"preparing",
         [](SessionRig& r) {
             // The field capture never answers, which leaves the start waiting in preparing.
             r.targets.holdCapture = true;
             r.dictation->toggle();
         },
         Phase::preparing},
        {"transcribing",
         [](SessionRig& r) {
             r.engine->holdTranscriptions = true;
             r.dictation->toggle();
             r.dictation->stop();
         },
         Phase::transcribing},
        {"formatting",
         [](SessionRig& r) {
             r.formatter->on = true;
             // The formatter must be on as well as held; if it were off, the transcript would go
             // to delivery without a formatting phase.
             r.formatter->hold = true;
             r.dictation->toggle();
             r.dictation->stop();
         },
         Phase::formatting},
        {"recording a new shortcut", [](SessionRig& r) { r.shortcut->isCapturing = true; }, Phase::idle},
        {"model comparison", [](SessionRig& r) { r.tests->isComparing = true; }, Phase::idle},
        {"guided save pending",
         [](SessionRig& r) {
             // The failed save is what makes this failure refuse a press, since the take is still
             // waiting to be saved or discarded.
             r.tests->saveSucceeds = false;
             r.dictation->startGuided(prompt);
             r.dictation->stop();
         },
         Phase::failed},
    };
    for (const Row& row : rows) {
        SessionRig rig;
        row.arrange(rig);
        ASSERT_EQ(rig.dictation->phase(), row.expected) << row.refusal;
        const QStringList before = rig.takeLog();
        // Compared with its earlier value rather than a fixed number, because the rows differ:
        // preparing has made just the warm-up recorder, while transcribing has also made one for
        // its recording.
        const size_t recorders = rig.recorders.recorders.size();
        rig.dictation->toggle();
        rig.dictation->functionKey(FunctionKeyEvent::pressed);
        EXPECT_EQ(rig.dictation->phase(), row.expected) << row.refusal;
        EXPECT_TRUE(rig.log->isEmpty()) << row.refusal << ": " << rig.log->join(", ").toStdString();
        EXPECT_EQ(rig.recorders.recorders.size(), recorders) << row.refusal;
    }
}

TEST(DictationToggle, APressWhileListeningStops)
{
    SessionRig rig;
    rig.dictation->toggle();
    ASSERT_EQ(rig.dictation->phase(), Phase::listening);
    // Set between the two presses so that the second one comes to rest in transcribing instead of
    // running on to delivery.
    rig.engine->holdTranscriptions = true;
    rig.dictation->toggle();
    EXPECT_EQ(rig.dictation->phase(), Phase::transcribing);
    EXPECT_TRUE(rig.recorder()->stopped);
}

// Three conditions have to hold together for a press to start a guided take: the app is active,
// the voice tests page is open and a prompt is selected. The first row meets all three and each
// other row drops one, which gives an ordinary dictation rather than a refusal.
TEST(DictationToggle, TheVoiceTestsPageWithAPromptStartsAGuidedTakeOnlyWhileTheAppIsActive)
{
    struct Row {
        bool active;
        Page page;
        bool selection;
        bool guided;
    };
    for (const Row row : {Row{true, Page::tests, true, true}, Row{false, Page::tests, true, false},
                          Row{true, Page::home, true, false}, Row{true, Page::tests, false, false}}) {
        SessionRig rig;
        rig.applicationActive = row.active;
        rig.dictation->setPage(row.page);
        if (row.selection)
            rig.dictation->setGuidedSelection(prompt);
        rig.dictation->toggle();
        EXPECT_EQ(rig.dictation->phase(), Phase::listening);
        EXPECT_EQ(rig.dictation->guidedPrompt().has_value(), row.guided);
        // The capture count tells the two kinds of session apart by their behaviour: one captured
        // field for a dictation, none for a guided take.
        EXPECT_EQ(rig.targets.captures.size(), row.guided ? 0u : 1u) << "a guided take captures no field";
        EXPECT_EQ(rig.dictation->status(), row.guided ? "Listening · Saving test audio" : "Listening");
    }
}

// Holds the field capture to freeze the start right after its first steps. Playback is stopped
// before the chime, and chime and panel both come before the wait, so a slow field cannot make the
// press seem ignored.
TEST(DictationStart, ThePressIsAcknowledgedBeforeAnyWaiting)
{
    SessionRig rig;
    rig.targets.holdCapture = true;
    rig.takeLog();
    rig.dictation->toggle();
    EXPECT_EQ(rig.dictation->phase(), Phase::preparing);
    EXPECT_EQ(rig.takeLog(), QStringList({"tests.stopPlayback", "chime.open", "panel.show"}));
    EXPECT_TRUE(rig.dictation->overlayPresented());
    // Escape is already enabled while preparing, so the user can cancel before the microphone is
    // on.
    EXPECT_EQ(rig.shortcut->escape, true);
    EXPECT_EQ(rig.recorders.recorders.size(), 1u) << "only the warm-up recorder so far";

    // Answering the capture lets the start go on through the microphone request to a running
    // recorder.
    rig.targets.captures.back().resolve(rig.targets.field);
    EXPECT_EQ(rig.dictation->phase(), Phase::listening);
    EXPECT_EQ(rig.microphone.requests, 1);
    const QFileInfo file(rig.recorder()->path);
    EXPECT_TRUE(file.fileName().startsWith("olvarin-"));
    // The prefix has 8 characters, a UUID with hyphens has 36 and the extension has 4, so the name
    // must be 48 long.
    EXPECT_EQ(file.fileName().size(), QString("olvarin-").size() + 36 + 4);
    // Checks that the UUID is in capitals. The whole name is raised to upper case and the prefix
    // and extension are put back in lower case, so the two sides match only if the middle had no
    // lower-case letter to begin with.
    EXPECT_EQ(file.fileName(),
              file.fileName().toUpper().replace("OLVARIN-", "olvarin-").replace(".WAV", ".wav"));
    EXPECT_EQ(file.absolutePath(), appPaths::privateTemporaryFolder().value());
    EXPECT_TRUE(rig.recorder()->recording);
}

// The readiness check has to come before the start ends the previous session. If it came later, a
// press that cannot record would still cut off the watch on the field that received the last
// dictation.
TEST(DictationStart, AnEngineThatIsNotReadyRefusesAtOnceAndKeepsTheSession)
{
    SessionRig rig;
    // An earlier dictation whose field is still being watched.
    rig.targets.field->text = "Dear team, hello world Thanks.";
    rig.dictation->toggle();
    rig.dictation->stop();
    ASSERT_EQ(rig.dictation->phase(), Phase::inserted);
    rig.clock.advance(2s);
    // The fake counts how often its text is read, which makes the otherwise invisible watch
    // measurable: the number must grow again after the refused press.
    const int readsBefore = rig.targets.field->reads;

    rig.engine->ready = false; // starting, or failed: the engine is not ready either way
    rig.takeLog();
    rig.dictation->toggle();
    EXPECT_EQ(rig.dictation->phase(), Phase::failed);
    EXPECT_EQ(rig.dictation->error(), "The speech engine isn’t ready yet. Check it in Settings.");
    EXPECT_EQ(rig.takeLog(), QStringList({"panel.show"})) << "no chime";
    EXPECT_TRUE(rig.dictation->overlayPresented());
    rig.clock.advance(1s);
    EXPECT_GT(rig.targets.field->reads, readsBefore) << "the earlier session's watch goes on";
}

TEST(DictationStart, RefusedMicrophoneFailsWithoutAFile)
{
    SessionRig rig;
    // Access is withdrawn after the rig is built, so the warm-up recorder exists already. The
    // failed start must not add a second one.
    rig.microphone.granted = false;
    rig.dictation->toggle();
    EXPECT_EQ(rig.dictation->phase(), Phase::failed);
    EXPECT_EQ(rig.dictation->error(),
              "Allow Olvarin to use the microphone in your system’s sound settings, then try again.");
    EXPECT_EQ(rig.recorders.recorders.size(), 1u) << "only the warm-up recorder";
    EXPECT_TRUE(SessionRig::recordingsOnDisk().isEmpty());
}

// Covers two points of failure: the recorder cannot be created, where its own message is passed
// on, and the recorder exists but does not start, where the controller supplies the message. A
// file may already exist in the second case and has to be removed.
TEST(DictationStart, RecorderFailuresAreReportedAndLeaveNoFile)
{
    struct Row {
        QString creationError;
        bool recordSucceeds;
        QString message;
    };
    const std::vector<Row> rows = {
        {"No microphone was found. Connect one and try again.", true,
         "No microphone was found. Connect one and try again."},
        {QString(), false, "Couldn’t start the microphone. Check your input device and try again."},
    };
    for (const Row& row : rows) {
        // Access is denied during construction to keep a warm-up recorder from being made, then
        // granted again so that the start gets as far as the recorder.
        SessionRig rig(true, {}, [](SessionRig& r) { r.microphone.granted = false; });
        rig.microphone.granted = true;
        rig.recorders.creationError = row.creationError;
        rig.recorders.recordSucceeds = row.recordSucceeds;
        rig.dictation->toggle();
        EXPECT_EQ(rig.dictation->phase(), Phase::failed);
        EXPECT_EQ(rig.dictation->error(), row.message);
        EXPECT_TRUE(SessionRig::recordingsOnDisk().isEmpty()) << row.message.toStdString();
        // A stop after the failed start finds no recording to end and must leave the failure and
        // its message in place.
        rig.dictation->stop();
        EXPECT_EQ(rig.dictation->phase(), Phase::failed);
    }
}

// The field arrives after the cancel. The waiting start has to notice that its session is over
// before it creates a recorder; otherwise the microphone would open with the controller showing
// idle.
TEST(DictationStart, ACancelWhileTheFieldIsCapturedLeavesTheCancelsIdle)
{
    SessionRig rig;
    rig.targets.holdCapture = true;
    rig.dictation->toggle();
    rig.dictation->cancel();
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
    rig.targets.captures.back().resolve(rig.targets.field);
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
    EXPECT_EQ(rig.recorders.recorders.size(), 1u) << "no recorder after the cancel";
    rig.dictation->stop();
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
}

// Here the cancel comes later than in the previous test: the recorder exists and its start is held
// in the background. Starting cannot be taken back, so the abandoned start must stop the recorder
// and delete its file once it resumes.
TEST(DictationStart, ARecorderStartedForACancelledSessionIsStoppedAndItsFileRemoved)
{
    SessionRig rig;
    rig.background.hold = true;
    rig.dictation->toggle();
    ASSERT_EQ(rig.dictation->phase(), Phase::preparing);
    // Kept from before the cancel, because the controller has no further use for this recorder
    // while the test still needs its path and state.
    const auto superseded = rig.recorder();
    rig.dictation->cancel();
    rig.background.releaseAll();
    // The second pass releases work that was queued, and held in turn, while the first pass ran.
    rig.background.releaseAll();
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
    EXPECT_TRUE(superseded->stopped);
    EXPECT_FALSE(QFile::exists(superseded->path));
    EXPECT_EQ(rig.dictation->error(), QString());
}

// Two starts overlap and finish in reverse order. The first one's failure becomes known when the
// second is already listening, so its cleanup must go by its own recorder and path, not by
// whatever the controller currently holds.
TEST(DictationStart, ALateRecorderFailureTouchesOnlyItsOwnFileNeverTheNewSession)
{
    SessionRig rig;
    rig.background.hold = true;
    rig.recorders.recordSucceeds = false;
    rig.dictation->toggle();
    const auto failing = rig.recorder();
    rig.dictation->cancel();

    // A new dictation starts and reaches its own recorder start.
    rig.recorders.recordSucceeds = true;
    rig.dictation->toggle();
    const auto current = rig.recorder();
    ASSERT_NE(failing, current);
    // Resolves just the newest held job, which belongs to the second start; the first start stays
    // blocked.
    rig.background.held[rig.background.held.size() - 1].resolve({});
    ASSERT_EQ(rig.dictation->phase(), Phase::listening);

    rig.background.releaseAll(); // the first start now learns that its recorder failed
    rig.background.releaseAll();
    EXPECT_EQ(rig.dictation->phase(), Phase::listening);
    EXPECT_EQ(rig.dictation->error(), QString());
    EXPECT_FALSE(QFile::exists(failing->path));
    EXPECT_TRUE(QFile::exists(current->path));
    EXPECT_TRUE(current->recording);
}

// Power is mapped linearly from -52 to -10 decibels onto 0 to 1, clamped, then raised to 0.75. For
// -31 that is (-31 + 52) / 42 = 0.5, and 0.5 to the power 0.75 is about 0.59. Not-a-number and
// minus infinity must both give 0, so that a meter without a usable reading shows silence.
TEST(DictationMeter, LevelFormula)
{
    const std::vector<std::pair<double, double>> rows = {
        {-160, 0}, {-52, 0},          {-60, 0},       {-31, std::pow(0.5, 0.75)}, {-10, 1}, {-3, 1},
        {0, 1},    {std::nan(""), 0}, {-INFINITY, 0},
    };
    for (const auto& [power, level] : rows)
        EXPECT_DOUBLE_EQ(Dictation::level(power), level) << power;
}

TEST(DictationMeter, LevelEveryThirtyMillisecondsAndElapsedOnWholeSeconds)
{
    SessionRig rig;
    rig.dictation->toggle();
    auto recorder = rig.recorder();
    // The first reading is taken as listening begins, without waiting for the first 30
    // milliseconds.
    EXPECT_EQ(recorder->meterUpdates, 1);

    recorder->power = -31;
    rig.clock.advance(30ms);
    EXPECT_EQ(recorder->meterUpdates, 2);
    EXPECT_DOUBLE_EQ(rig.dictation->voiceTarget(), std::pow(0.5, 0.75));
    // 29 milliseconds must not trigger a reading and the thirtieth must, which pins the interval
    // exactly.
    rig.clock.advance(29ms);
    EXPECT_EQ(recorder->meterUpdates, 2);
    rig.clock.advance(1ms);
    EXPECT_EQ(recorder->meterUpdates, 3);

    // Elapsed time is published when its whole second changes, but with the recorder's full value.
    // So 1.2 is taken over, 1.8 is still in second 1 and leaves 1.2 standing, 2.01 enters second
    // 2, and 7.4 shows that skipped seconds do no harm.
    const std::vector<std::pair<double, double>> times = {
        {0.5, 0}, {0.99, 0}, {1.2, 1.2}, {1.8, 1.2}, {2.01, 2.01}, {2.5, 2.01}, {7.4, 7.4},
    };
    for (const auto& [time, elapsed] : times) {
        recorder->time = time;
        rig.clock.advance(30ms);
        EXPECT_DOUBLE_EQ(rig.dictation->elapsed(), elapsed) << time;
    }
    recorder->power = silentPower;
    rig.clock.advance(30ms);
    EXPECT_EQ(rig.dictation->voiceTarget(), 0);
}

// The limit of 120 seconds is checked on a meter tick against the recorder's own time, not the
// clock: 119.99 goes on and 120.0 stops.
TEST(DictationMeter, StopsTheRecordingOnceAtTheTimeLimit)
{
    SessionRig rig;
    rig.engine->holdTranscriptions = true;
    rig.dictation->toggle();
    auto recorder = rig.recorder();
    recorder->time = 119.99;
    rig.clock.advance(30ms);
    EXPECT_EQ(rig.dictation->phase(), Phase::listening);
    rig.takeLog();
    recorder->time = 120.0;
    rig.clock.advance(30ms);
    EXPECT_EQ(rig.dictation->phase(), Phase::transcribing);
    const int updates = recorder->meterUpdates;
    // More than thirty further ticks would fit into this second. If the meter kept running, each
    // could stop the recording again, giving a second closing chime or transcription.
    rig.clock.advance(1s);
    EXPECT_EQ(recorder->meterUpdates, updates) << "the meter ended";
    EXPECT_EQ(count(*rig.log, "chime.close"), 1);
    EXPECT_EQ(rig.engine->transcriptions.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.dictation->elapsed(), 120.0);
}

// Losing the input discards what was recorded so far: the 2.5 seconds are neither transcribed nor
// kept on disk, in a guided take as well as in a dictation.
TEST(DictationMeter, AnInputLostWhileRecordingFailsAndLeavesNoFile)
{
    for (const bool guided : {false, true}) {
        SCOPED_TRACE(guided ? "guided take" : "dictation");
        SessionRig rig;
        if (guided)
            rig.dictation->startGuided(prompt);
        else
            rig.dictation->toggle();
        ASSERT_EQ(rig.dictation->phase(), Phase::listening);
        auto recorder = rig.recorder();
        recorder->time = 2.5;
        recorder->lost = true;
        rig.clock.advance(30ms);
        EXPECT_EQ(rig.dictation->phase(), Phase::failed);
        EXPECT_EQ(rig.dictation->error(),
                  "The microphone stopped working. Check your input device and try again.");
        EXPECT_TRUE(recorder->stopped);
        EXPECT_TRUE(SessionRig::recordingsOnDisk().isEmpty());
        EXPECT_TRUE(rig.engine->transcriptions.empty());
        // The press would be refused if the lost guided take had left a save pending, so this also
        // shows that none is left.
        rig.dictation->toggle();
        EXPECT_EQ(rig.dictation->phase(), Phase::listening) << "the next press records again";
    }
}

// Builds up leftovers from one dictation, namely a detail text, a copy error and a scheduled panel
// dismissal, and checks that the next start clears them. The practice prompt is different: it
// belongs to the improvement store and must still accompany the second capture.
TEST(DictationStart, ANewStartClearsTheOutcomeOfTheLastOne)
{
    SessionRig rig;
    rig.improvement->prompt = "Practice sentence";
    rig.dictation->toggle();
    rig.dictation->stop();
    ASSERT_EQ(rig.dictation->detail(), "Your transcript is also available in Olvarin.");
    // The first copy succeeds and schedules the panel's dismissal; the second is made to fail so
    // that an error is standing as well.
    rig.dictation->copyTranscript();
    rig.clipboard.setRefusesText(true);
    rig.dictation->copyTranscript();
    ASSERT_FALSE(rig.dictation->error().isEmpty());

    rig.dictation->toggle();
    EXPECT_EQ(rig.dictation->phase(), Phase::listening);
    EXPECT_EQ(rig.dictation->error(), QString());
    EXPECT_EQ(rig.dictation->detail(), QString());
    EXPECT_EQ(rig.dictation->elapsed(), 0);
    // Long enough for the old dismissal to fire. Had the new start not cancelled it, the panel
    // would vanish in the middle of the recording.
    rig.clock.advance(3s);
    EXPECT_TRUE(rig.panel->visible) << "the copy's dismissal was cancelled";
    rig.dictation->stop();
    ASSERT_EQ(rig.improvement->captures.size(), 2u);
    EXPECT_EQ(rig.improvement->captures[1].prompt, QString("Practice sentence"));
}
