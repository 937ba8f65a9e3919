/*
 * Drives the guided-take path of the dictation controller through a rig of fakes: a prompt starts
 * a recording, stopping it saves the audio, and the transcript is then attached to the saved
 * recording for review instead of being typed anywhere. Saving comes first, so a failed
 * transcription still leaves a saved take, while a failed save leaves a pending take that has to
 * be retried or discarded. The tests hold the fakes' answers back to look at the phases in
 * between, then resolve or fail them by hand. The disk checks tie the temporary recording's life
 * to those outcomes.
 */
#include "SessionFakes.h"

#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;
using Phase = Dictation::Phase;

namespace {
const RecordingPrompt prompt{"burmese-3", "မင်္ဂလာပါ", "greeting"};
}

TEST(DictationGuided, ASavedTakeIsTranscribedForReviewAndNeverDelivered)
{
    SessionRig rig;
    // Holding the engine's answer keeps the controller in the transcribing phase until the test
    // resolves it; otherwise the fake would answer at once and that phase could not be observed.
    rig.engine->holdTranscriptions = true;
    rig.dictation->startGuided(prompt);
    EXPECT_EQ(rig.dictation->phase(), Phase::listening);
    // No text field is captured, because a guided take has nowhere to deliver its words.
    EXPECT_TRUE(rig.targets.captures.empty());
    // Sets the length the recorder reports. The same 4.2 must reach the save, and it is handed
    // over without arithmetic, so exact equality holds.
    rig.recorder()->time = 4.2;
    rig.takeLog();
    rig.dictation->stop();
    EXPECT_TRUE(rig.recorder()->stopped);
    ASSERT_EQ(rig.tests->saves.size(), 1u);
    // The audio must still be on disk when the store is asked to save it. Removing the temporary
    // file before the save would lose the take, although by the end of the test the file has to be
    // gone.
    EXPECT_TRUE(rig.tests->saves[0].fileExisted);
    EXPECT_EQ(rig.tests->saves[0].prompt, prompt);
    EXPECT_EQ(rig.tests->saves[0].duration, 4.2);
    EXPECT_TRUE(rig.dictation->latestGuidedRecordingID().has_value());
    EXPECT_EQ(rig.dictation->phase(), Phase::transcribing);

    rig.engine->transcriptions.back().answer.resolve("မင်္ဂလာပါ");
    ASSERT_EQ(rig.tests->originals.size(), 1u);
    // The transcript is filed under the ID that the save produced, so the audio and the words stay
    // one recording.
    EXPECT_EQ(rig.tests->originals[0].first, *rig.dictation->latestGuidedRecordingID());
    EXPECT_EQ(rig.dictation->detail(), "Audio saved. Review the exact words you said.");
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
    EXPECT_EQ(rig.dictation->guidedPrompt(), std::nullopt);
    EXPECT_FALSE(rig.panel->visible);
    // The next checks rule out each route a normal dictation would use: history, improvement
    // captures and insertion into the field.
    EXPECT_TRUE(rig.history->entries.empty());
    EXPECT_TRUE(rig.improvement->captures.empty());
    EXPECT_TRUE(rig.targets.field->inserted.isEmpty());
    EXPECT_TRUE(SessionRig::recordingsOnDisk().isEmpty());
}

// Runs the ways a take can end without a transcript. In each one the audio is already saved, so
// the controller returns to idle rather than failed, and explains the situation through either the
// error or the detail text, with the other left empty.
TEST(DictationGuided, EndingsOfTheTakesTranscription)
{
    struct Row {
        const char* name;
        bool engineReady;
        // An empty function marks the row in which no transcription is requested, so there is no
        // pending answer to fail.
        std::function<void(SessionRig&)> end;
        QString error;
        QString detail;
    };
    const std::vector<Row> rows = {
        {"engine still starting", false, {}, QString(), "Audio saved. Listen and write what you said."},
        {"engine message", true,
         [](SessionRig& r) {
             r.engine->transcriptions.back().answer.fail(EngineError("No speech was recognized."));
         },
         "Audio saved, but transcription failed. You can listen and type the words yourself.", QString()},
        {"engine unreachable", true,
         [](SessionRig& r) {
             r.engine->transcriptions.back().answer.fail(
                 TransportError(TransportErrorKind::cannotConnect, ""));
         },
         "Audio saved, but transcription failed. You can listen and type the words yourself.", QString()},
    };
    for (const Row& row : rows) {
        SessionRig rig;
        // Readiness decides whether the saved take goes on to transcription; it does not decide
        // whether recording may start.
        rig.engine->ready = row.engineReady;
        rig.engine->holdTranscriptions = true;
        rig.dictation->startGuided(prompt);
        ASSERT_EQ(rig.dictation->phase(), Phase::listening)
            << row.name << ": a guided take needs no ready engine";
        rig.dictation->stop();
        if (row.end)
            row.end(rig);
        else
            EXPECT_TRUE(rig.engine->transcriptions.empty()) << row.name;
        EXPECT_EQ(rig.dictation->phase(), Phase::idle) << row.name;
        EXPECT_EQ(rig.dictation->error(), row.error) << row.name;
        EXPECT_EQ(rig.dictation->detail(), row.detail) << row.name;
        // One save and no attached original: the take is kept, without words, and the save is not
        // repeated because transcription failed.
        EXPECT_EQ(rig.tests->saves.size(), 1u) << row.name;
        EXPECT_TRUE(rig.tests->originals.empty()) << row.name;
        EXPECT_FALSE(rig.panel->visible) << row.name;
        EXPECT_TRUE(SessionRig::recordingsOnDisk().isEmpty()) << row.name;
        // Ten seconds is longer than the five after which a failed phase clears itself. The
        // message here belongs to an idle controller, so no such timer runs and the text stays.
        rig.clock.advance(10s);
        EXPECT_EQ(rig.dictation->error(), row.error) << row.name << ": no automatic reset";
    }
}

// Follows one take from a failed save to a successful retry. While the save is pending, the
// recording on disk is the sole copy, so nothing may start a new session over it.
TEST(DictationGuided, AFailedSaveWaitsForRetryWithoutResettingAndRefusesEveryPress)
{
    SessionRig rig;
    rig.tests->saveSucceeds = false;
    rig.dictation->startGuided(prompt);
    // The path is noted before stopping so that the file can be followed through the failed save,
    // the retry and its final removal.
    const QString file = rig.recorder()->path;
    rig.dictation->stop();
    EXPECT_EQ(rig.dictation->phase(), Phase::failed);
    EXPECT_TRUE(rig.dictation->guidedSavePending());
    EXPECT_EQ(rig.dictation->error(), "Recording couldn’t be saved. Retry saving or discard this take.");
    EXPECT_TRUE(QFile::exists(file));
    // An ordinary failure resets after five seconds. This one must outlast that, since a reset
    // would drop a take that is not yet saved.
    rig.clock.advance(30s);
    EXPECT_EQ(rig.dictation->phase(), Phase::failed) << "the failure waits for the user";

    // Empties the log, so that a single side effect of the four refused actions below, such as a
    // chime or a panel update, would show up.
    rig.takeLog();
    rig.dictation->toggle();
    rig.dictation->functionKey(FunctionKeyEvent::pressed);
    rig.dictation->functionKey(FunctionKeyEvent::released);
    rig.dictation->startGuided(prompt);
    EXPECT_TRUE(rig.log->isEmpty());
    EXPECT_EQ(rig.dictation->phase(), Phase::failed);

    rig.tests->saveSucceeds = true;
    rig.dictation->retryGuidedSave();
    EXPECT_FALSE(rig.dictation->guidedSavePending());
    EXPECT_TRUE(rig.dictation->latestGuidedRecordingID().has_value());
    // The fake records attempts, not successes: one entry from the failed stop and one from the
    // retry, both for the same take.
    EXPECT_EQ(rig.tests->saves.size(), 2u);
    EXPECT_EQ(rig.tests->saves.back().audio, file);
    // The take's recording, not what was left of it once the take let go.
    ASSERT_EQ(rig.engine->transcriptions.size(), 1u);
    EXPECT_EQ(rig.engine->transcriptions.back().file, file);
    // Transcriptions are not held in this test, so the retry runs through saving and transcribing
    // to idle within the one call.
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
    EXPECT_EQ(rig.dictation->detail(), "Audio saved. Review the exact words you said.");
    EXPECT_FALSE(QFile::exists(file));
}

TEST(DictationGuided, DiscardingAPendingTakeDeletesItQuietly)
{
    SessionRig rig;
    rig.tests->saveSucceeds = false;
    rig.dictation->startGuided(prompt);
    const QString file = rig.recorder()->path;
    rig.dictation->stop();
    rig.takeLog();
    // Hiding the panel must not count as discarding. The take stays pending until cancel is
    // called, which then deletes the file.
    rig.dictation->dismissPanel();
    EXPECT_EQ(rig.dictation->phase(), Phase::failed) << "Escape only hides the panel";
    rig.dictation->cancel();
    EXPECT_EQ(rig.log->filter("chime.").size(), 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
    EXPECT_EQ(rig.dictation->error(), QString());
    EXPECT_FALSE(rig.dictation->guidedSavePending());
    EXPECT_EQ(rig.dictation->guidedPrompt(), std::nullopt);
    // With the take discarded, a retry has nothing to save; the count stays at the one attempt
    // made by stop.
    rig.dictation->retryGuidedSave();
    EXPECT_EQ(rig.tests->saves.size(), 1u);
}

// The fake's answer can still be resolved after the cancel, which imitates an engine that finishes
// too late. The controller has to recognise that the answer belongs to an abandoned take and leave
// both the store and its own texts alone.
TEST(DictationGuided, ACancelDuringTheTakesTranscriptionDropsItsResult)
{
    SessionRig rig;
    rig.engine->holdTranscriptions = true;
    rig.dictation->startGuided(prompt);
    rig.dictation->stop();
    rig.dictation->cancel();
    rig.engine->transcriptions.back().answer.resolve("late");
    EXPECT_TRUE(rig.tests->originals.empty());
    EXPECT_EQ(rig.dictation->detail(), QString());
    EXPECT_EQ(rig.dictation->phase(), Phase::idle);
    EXPECT_TRUE(SessionRig::recordingsOnDisk().isEmpty());
}

// A guided start is ignored, not reported as a failure, while something else has the microphone or
// the shortcut. The phase is compared with its value before the call because the last row is
// already listening, where the other two are idle.
TEST(DictationGuided, RefusedWhileBusyComparingOrRecordingAShortcut)
{
    const std::vector<std::pair<const char*, std::function<void(SessionRig&)>>> rows = {
        {"comparison", [](SessionRig& r) { r.tests->isComparing = true; }},
        {"shortcut recording", [](SessionRig& r) { r.shortcut->isCapturing = true; }},
        {"listening", [](SessionRig& r) { r.dictation->toggle(); }},
    };
    for (const auto& [name, arrange] : rows) {
        SessionRig rig;
        arrange(rig);
        const Phase before = rig.dictation->phase();
        rig.dictation->startGuided(prompt);
        EXPECT_EQ(rig.dictation->phase(), before) << name;
        // For the listening row this also shows that the running dictation was not turned into a
        // guided take.
        EXPECT_EQ(rig.dictation->guidedPrompt(), std::nullopt) << name;
    }
}
