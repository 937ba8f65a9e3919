// What the voice-test pages show and allow, composed without drawing: the
// locks, the take controls' state, the meta line, the CER badge and the take
// numbering.
#include "pages/voicetests/TakePresentation.h"
#include "pages/voicetests/VoiceTestLocks.h"

#include <gtest/gtest.h>

namespace olvarin {
namespace {

using Controls = VoiceTestLocks::TakeControls;

// One row of the lock table: six inputs, then seven expected answers where true means the user may
// use the control. The rows are filled by position, so a new field has to be added at the same
// place in each of them.
struct LockCase {
    const char* situation;
    bool listening, working, savePending, comparing, capturing, guidedTake;
    // Expected: mode control, save switch, kind control, Compare (with
    // takes), play, record, guided controls, take controls.
    bool mode, saveSwitch, kind, compare, play, record, guided;
    Controls controls;
};

// The rows show how the situations combine. Listening and working shut the mode control, save
// switch, Compare, play and guided controls but leave record on. Comparing shuts record and play
// too, yet leaves Compare enabled. A pending save alone blocks the mode and guided controls.
// Capturing a shortcut blocks record alone.
TEST(VoiceTestLocks, EnableTheControlsTheSituationAllows)
{
    const LockCase cases[] = {
        {"idle", false, false, false, false, false, false, true, true, true, true, true, true, true,
         Controls::Ready},
        {"guided take listening", true, false, false, false, false, true, false, false, true, false, false,
         true, false, Controls::Recording},
        {"ordinary dictation listening", true, false, false, false, false, false, false, false, true, false,
         false, true, false, Controls::Busy},
        {"preparing or transcribing", false, true, false, false, false, true, false, false, true, false,
         false, true, false, Controls::Busy},
        {"save pending", false, false, true, false, false, true, false, true, true, true, true, true, false,
         Controls::SaveFailed},
        {"comparing", false, false, false, true, false, false, false, false, false, true, false, false, false,
         Controls::Ready},
        {"capturing a shortcut", false, false, false, false, true, false, true, true, true, true, true, false,
         true, Controls::Ready},
        {"save pending while comparing", false, false, true, true, false, false, false, false, false, true,
         false, false, false, Controls::SaveFailed},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.situation);
        // A new object for each row, so no flag carries over from the situation before.
        VoiceTestLocks locks;
        locks.setListening(c.listening);
        locks.setWorking(c.working);
        locks.setSavePending(c.savePending);
        locks.setComparing(c.comparing);
        locks.setCapturing(c.capturing);
        locks.setGuidedTake(c.guidedTake);
        // Without takes Compare would be off in each row, and its column would say nothing about
        // the situation.
        locks.setHasTakes(true);
        // modeLocked and guidedLocked answer the opposite question from the other getters, so they
        // are negated to fit the table, where true means usable.
        EXPECT_EQ(!locks.modeLocked(), c.mode);
        EXPECT_EQ(locks.saveSwitchEnabled(), c.saveSwitch);
        EXPECT_EQ(locks.kindEnabled(), c.kind);
        EXPECT_EQ(locks.compareEnabled(), c.compare);
        EXPECT_EQ(locks.playEnabled(), c.play);
        EXPECT_EQ(locks.recordEnabled(), c.record);
        EXPECT_EQ(!locks.guidedLocked(), c.guided);
        // A failed save takes precedence over comparing here: comparing alone gives Ready, but
        // with a save pending it gives SaveFailed. While listening, a guided take gives Recording
        // and ordinary dictation gives Busy.
        EXPECT_EQ(locks.takeControls(), c.controls);
    }
}

// A new VoiceTestLocks starts idle and without takes. Compare and the folder need at least one
// take, but the save switch does not, since it can be set before anything is recorded.
TEST(VoiceTestLocks, WithoutTakesNothingCanBeComparedOrShown)
{
    VoiceTestLocks locks;
    EXPECT_FALSE(locks.compareEnabled());
    EXPECT_FALSE(locks.folderEnabled());
    EXPECT_TRUE(locks.saveSwitchEnabled());
}

// The title depends on transcribing and on the guided take together. With working left on
// throughout, either one alone gives Cancel, and both give Skip transcription.
TEST(VoiceTestLocks, TheBusyButtonSkipsOnlyAGuidedTranscription)
{
    VoiceTestLocks locks;
    locks.setWorking(true);
    locks.setTranscribing(true);
    EXPECT_EQ(locks.busyButtonTitle(), QStringLiteral("Cancel"));
    locks.setGuidedTake(true);
    EXPECT_EQ(locks.busyButtonTitle(), QStringLiteral("Skip transcription"));
    locks.setTranscribing(false);
    EXPECT_EQ(locks.busyButtonTitle(), QStringLiteral("Cancel"));
}

// Text and style are fixed because the tests using this vary only the id, from which the pack and
// so the split are found.
RecordingPrompt promptWithId(const QString& id)
{
    return {id, QStringLiteral("စာ။"), QStringLiteral("normal")};
}

// A take without a prompt shows its duration alone. With one, the split comes from the pack that
// the id belongs to, then from the stored split if the id is unknown, and is Unassigned if there
// is neither. Durations are rounded to one decimal: 4.24 gives 4.2 and 10.05 gives 10.1.
TEST(TakePresentation, MetaLineNamesSplitPromptAndReview)
{
    struct Case {
        const char* name;
        std::optional<RecordingPrompt> prompt;
        std::optional<RecordingSplit> stored;
        bool reviewed;
        double duration;
        QString expected;
    };
    const Case cases[] = {
        {"ordinary take", std::nullopt, std::nullopt, false, 4.24, QStringLiteral("4.2 sec")},
        {"test pack, unreviewed", promptWithId(QStringLiteral("everyday-my-v1-3")), std::nullopt, false, 4.24,
         QStringLiteral("4.2 sec · Test · reserved · everyday-my-v1-3 · Needs review")},
        {"training pack, reviewed", promptWithId(QStringLiteral("training-my-v1-mixed-4")), std::nullopt,
         true, 10.05, QStringLiteral("10.1 sec · Training · training-my-v1-mixed-4 · Reviewed")},
        {"the pack decides over the stored split", promptWithId(QStringLiteral("everyday-my-v1-1")),
         RecordingSplit::training, false, 1,
         QStringLiteral("1.0 sec · Test · reserved · everyday-my-v1-1 · Needs review")},
        {"unknown prompt keeps its stored split", promptWithId(QStringLiteral("retired-7")),
         RecordingSplit::training, false, 2, QStringLiteral("2.0 sec · Training · retired-7 · Needs review")},
        {"unknown prompt without split", promptWithId(QStringLiteral("retired-7")), std::nullopt, true, 2,
         QStringLiteral("2.0 sec · Unassigned · retired-7 · Reviewed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRecording take;
        take.duration = c.duration;
        take.prompt = c.prompt;
        take.datasetSplit = c.stored;
        // A take counts as reviewed because the date is present. Its value doesn't appear in the
        // line.
        if (c.reviewed)
            take.referenceReviewedAt = ReferenceDate{1000};
        EXPECT_EQ(takes::metaLine(take), c.expected);
    }
}

// The rate is the number of wrong characters divided by the length of the reference. Three
// replaced out of 40 give 7.5%. Fifty wrong characters against 40 are 40 replacements and 10
// insertions, so 50 / 40 gives 125%, which must not be cut to 100. A reference that is empty or
// blank gives no badge, as there is no length to divide by.
TEST(TakePresentation, CerBadgeShowsOnlyAgainstAConfirmedReference)
{
    const QString forty = QString(40, QLatin1Char('a'));
    const QString threeOff = QString(37, QLatin1Char('a')) + QStringLiteral("bbb");
    struct Case {
        const char* name;
        QString reference;
        QString hypothesis;
        bool guided;
        bool reviewed;
        bool unsavedDraft;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"no errors", forty, forty, false, false, false, QStringLiteral("CER 0.0%")},
        {"3 of 40", forty, threeOff, false, false, false, QStringLiteral("CER 7.5%")},
        {"50 of 40 stays above 100", forty, QString(50, QLatin1Char('z')), false, false, false,
         QStringLiteral("CER 125.0%")},
        {"empty reference", QString(), forty, false, false, false, std::nullopt},
        {"reference of spaces only", QStringLiteral(" \n "), forty, false, false, false, std::nullopt},
        {"unsaved draft hides it", forty, forty, false, false, true, std::nullopt},
        {"unreviewed guided take", forty, forty, true, false, false, std::nullopt},
        {"reviewed guided take", forty, threeOff, true, true, false, QStringLiteral("CER 7.5%")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRecording take;
        take.reference = c.reference;
        // Having a prompt is what makes a take guided. Its reference then counts only once
        // reviewed, while an ordinary take needs no review date.
        if (c.guided)
            take.prompt = promptWithId(QStringLiteral("everyday-my-v1-2"));
        if (c.reviewed)
            take.referenceReviewedAt = ReferenceDate{5};
        EXPECT_EQ(takes::cerBadge(take, c.hypothesis, c.unsavedDraft), c.expected);
    }
}

TEST(TakePresentation, TakesAreNumberedOldestFirstAndPositionsHeldInsideThePack)
{
    // Position 0 is the newest of the three takes, so the number is the count minus the position:
    // 3 - 0 = 3, and the oldest, at position 2, is Take 1.
    EXPECT_EQ(takes::takeLabel(0, 3, false), QStringLiteral("Take 3"));
    EXPECT_EQ(takes::takeLabel(1, 3, true), QStringLiteral("Take 2 · Reviewed"));
    EXPECT_EQ(takes::takeLabel(2, 3, false), QStringLiteral("Take 1"));

    // The second argument is the pack's size, so 24 is the highest valid index. A stored 25 is
    // already outside and comes back as 24.
    const std::pair<qint64, int> positions[] = {{-3, 0}, {0, 0}, {24, 24}, {25, 24}, {99, 24}};
    for (const auto& [stored, expected] : positions)
        EXPECT_EQ(takes::clampedIndex(stored, 25), expected) << stored;
}

TEST(TakePresentation, PromptRowsAndInstructionsFollowTheStyle)
{
    const RecordingPrompt mixed{QStringLiteral("x"), QStringLiteral("t"), QStringLiteral("mixed")};
    // The row number is the index plus one, and the style is shown as a readable name rather than
    // as stored.
    EXPECT_EQ(takes::promptRow(6, mixed, true), QStringLiteral("7 · Burmese + English · Reviewed"));
    EXPECT_EQ(takes::promptRow(0, RecordingPrompt::trainingBurmese().front(), false),
              QStringLiteral("1 · Everyday sentence"));
    // Spontaneous prompts give a topic and not words to read, so their hint differs from that of a
    // sentence prompt.
    EXPECT_EQ(takes::promptHint(QStringLiteral("spontaneous")),
              QStringLiteral("Speaking topic. Respond in your own words."));
    EXPECT_EQ(takes::promptHint(QStringLiteral("fast")),
              QStringLiteral("Sentence to record. Speak naturally."));
    EXPECT_NE(takes::speakingInstruction(QStringLiteral("fast")),
              takes::speakingInstruction(QStringLiteral("normal")));
    // A style that isn't known falls back to the normal instruction instead of giving an empty
    // one.
    EXPECT_EQ(takes::speakingInstruction(QStringLiteral("anything")),
              takes::speakingInstruction(QStringLiteral("normal")));
}

} // namespace
} // namespace olvarin
