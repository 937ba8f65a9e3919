/*
 * Covers the minute after a confirmed paste, in which the dictation rereads the field and compares
 * the words there with those it inserted. Watched brings a SessionRig to that point, and the tests
 * then change the fake field's text, advance the fake clock and look at what reached the
 * dictionary and the improvement service. An edit is learned once, when the watch ends: at 60 s,
 * or earlier if the inserted region can no longer be found or a new dictation starts. The
 * surrounding words must stay unchanged for the region to be found.
 */
#include "SessionFakes.h"

#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;
using Phase = Dictation::Phase;

namespace {

// A rig whose dictation "hello world" was pasted between "Dear team, " and
// " Thanks." and is now being watched.
struct Watched {
    // The arrangement runs before the dictation, since the reply, the region and the paste outcome
    // are needed during the take. No fake time passes here, so the tests count from the start of
    // the watch.
    explicit Watched(std::function<void(SessionRig&)> arrange = {})
    {
        rig.targets.field->text = field("hello world");
        if (arrange)
            arrange(rig);
        rig.dictation->toggle();
        rig.dictation->stop();
    }
    static QString field(const QString& inserted) { return "Dear team, " + inserted + " Thanks."; }
    // Replaces the whole field text but keeps the words around the insertion, so it counts as an
    // edit inside the region.
    void type(const QString& inserted) { rig.targets.field->text = field(inserted); }

    SessionRig rig;
};

} // namespace

TEST(DictationFieldWatch, AnEditIsLearnedAtTheDeadlineAndAnnouncedForFiveSeconds)
{
    Watched w;
    // The word the fake dictionary reports as learned. The announcement depends on it, as the
    // dictation shows the learned phase for such a word.
    w.rig.dictionary->learnedWord = "Wörld";
    w.rig.clock.advance(2s);
    w.type("hello Wörld");
    w.rig.clock.advance(3s);
    EXPECT_TRUE(w.rig.dictionary->learnings.empty()) << "the watch goes on until the deadline";
    const int reads = w.rig.targets.field->reads;
    // Brings the time to 2 + 3 + 54 = 59 s, one second short of the deadline.
    w.rig.clock.advance(54s);
    EXPECT_TRUE(w.rig.dictionary->learnings.empty());
    w.rig.clock.advance(1s);
    // More than 100 reads in 55 s mean a read at least every 0.55 s on average, up to the
    // deadline.
    EXPECT_GT(w.rig.targets.field->reads, reads + 100);
    ASSERT_EQ(w.rig.dictionary->learnings.size(), 1u);
    EXPECT_EQ(w.rig.dictionary->learnings[0].recognized, "hello world");
    EXPECT_EQ(w.rig.dictionary->learnings[0].corrected, "hello Wörld");
    ASSERT_EQ(w.rig.improvement->corrections.size(), 1u);
    EXPECT_EQ(w.rig.improvement->corrections[0].first, w.rig.history->entries[0].id);
    EXPECT_EQ(w.rig.improvement->corrections[0].second, "hello Wörld");
    EXPECT_EQ(w.rig.history->entries[0].text, "hello world") << "the watch never edits the history";

    EXPECT_EQ(w.rig.dictation->phase(), Phase::learned);
    EXPECT_TRUE(w.rig.panel->visible);
    EXPECT_EQ(w.rig.shortcut->escape, true);
    w.rig.clock.advance(5s - 1ms);
    EXPECT_TRUE(w.rig.panel->visible);
    w.rig.clock.advance(1ms);
    EXPECT_FALSE(w.rig.panel->visible);
    // Hiding the panel does not end the phase, so an undo is still possible afterwards.
    EXPECT_EQ(w.rig.dictation->phase(), Phase::learned);
}

// Each change makes the region impossible to follow or leaves it empty. The watch then falls back
// on the text of its previous read instead of learning from the broken state.
TEST(DictationFieldWatch, TheWatchEndsEarlyAndLearnsFromTheLastStateItCouldSee)
{
    struct Row {
        const char* name;
        std::function<void(Watched&)> change;
        QString learnedFrom;
    };
    const std::vector<Row> rows = {
        {"switched to another application", [](Watched& w) { w.rig.targets.field->text = std::nullopt; },
         "hello Olvarin"},
        {"text typed before the insertion",
         [](Watched& w) { w.rig.targets.field->text = "Hi Dear team, hello there Thanks."; },
         "hello Olvarin"},
        {"text typed after the following text",
         [](Watched& w) { w.rig.targets.field->text = Watched::field("hello there") + " PS"; },
         "hello Olvarin"},
        {"every inserted word deleted", [](Watched& w) { w.type(""); }, "hello Olvarin"},
    };
    for (const Row& row : rows) {
        Watched w;
        w.rig.dictionary->learnedWord = "Olvarin";
        w.type("hello Olvarin");
        // Gives the watch time to read "hello Olvarin" before the change, as this is the state it
        // has to remember.
        w.rig.clock.advance(3s);
        row.change(w);
        // Half a second is enough for the next read to notice the change, and learning follows at
        // once instead of at 60 s.
        w.rig.clock.advance(500ms);
        ASSERT_EQ(w.rig.dictionary->learnings.size(), 1u) << row.name;
        EXPECT_EQ(w.rig.dictionary->learnings[0].corrected, row.learnedFrom) << row.name;
        const int reads = w.rig.targets.field->reads;
        w.rig.clock.advance(60s);
        EXPECT_EQ(w.rig.targets.field->reads, reads) << row.name << ": the watch has ended";
        EXPECT_EQ(w.rig.dictation->phase(), Phase::learned) << row.name;
    }
}

TEST(DictationFieldWatch, NoEditTeachesAndReportsNothing)
{
    Watched w;
    // With a word ready to be learned, a mistaken comparison would show up as the learned phase.
    w.rig.dictionary->learnedWord = "never";
    w.type("hello world"); // the same words, composed differently would still be equal
    w.rig.clock.advance(61s);
    EXPECT_TRUE(w.rig.dictionary->learnings.empty());
    EXPECT_TRUE(w.rig.improvement->corrections.empty());
    EXPECT_EQ(w.rig.dictation->phase(), Phase::inserted);
}

TEST(DictationFieldWatch, CanonicallyEquivalentTextIsNoEdit)
{
    // The engine gives é as one code point and the field gives e followed by a combining accent.
    // The strings differ unit by unit, so they have to be normalized before they are compared.
    Watched w([](SessionRig& r) { r.engine->reply = QString::fromUtf8("caf\u00e9"); });
    w.rig.targets.field->text = Watched::field(QString::fromUtf8("cafe\u0301"));
    w.rig.clock.advance(61s);
    EXPECT_TRUE(w.rig.dictionary->learnings.empty());
}

TEST(DictationFieldWatch, WithoutAUsableSelectionOrAConfirmedPasteThereIsNoWatch)
{
    // Without a region there is no place to look for the words, and without a confirmed paste it
    // is unknown whether they arrived. Either way the field is not read at all.
    Watched noRegion([](SessionRig& r) { r.targets.field->region = false; });
    Watched unconfirmed([](SessionRig& r) { r.targets.field->outcome = DeliveryOutcome::unconfirmed; });
    for (Watched* w : {&noRegion, &unconfirmed}) {
        w->type("hello there");
        w->rig.clock.advance(61s);
        EXPECT_EQ(w->rig.targets.field->reads, 0);
        EXPECT_TRUE(w->rig.dictionary->learnings.empty());
    }
}

TEST(DictationFieldWatch, ANewDictationEndsTheWatchSilentlyAndKeepsItsPanel)
{
    Watched w;
    w.rig.dictionary->learnedWord = "there";
    w.type("hello there");
    w.rig.clock.advance(1s);
    // The start ends the watch after 1 s. The edit is learned immediately, but the phase goes to
    // listening and not to learned.
    w.rig.dictation->toggle();
    ASSERT_EQ(w.rig.dictionary->learnings.size(), 1u) << "the edit is still learned";
    EXPECT_EQ(w.rig.dictation->phase(), Phase::listening);
    // Goes past the old deadline to show that it neither learns a second time nor disturbs the new
    // take.
    w.rig.clock.advance(61s);
    EXPECT_EQ(w.rig.dictation->phase(), Phase::listening);
    EXPECT_EQ(w.rig.dictionary->learnings.size(), 1u);
}

TEST(DictationFieldWatch, AnAnnouncementDefersToANewerSessionsPanel)
{
    struct Row {
        const char* name;
        std::function<void(Watched&)> during;
        // The phase once the deadline has passed. A failure keeps its message, while a copy or a
        // dismissed panel gives way to the announcement.
        Phase phase;
    };
    const std::vector<Row> rows = {
        {"failed",
         [](Watched& w) {
             w.rig.engine->ready = false;
             w.rig.dictation->toggle();
         },
         Phase::failed},
        {"copied", [](Watched& w) { w.rig.dictation->copyTranscript(); }, Phase::learned},
        {"idle after Escape",
         [](Watched& w) {
             w.rig.dictation->dismissPanel();
             w.rig.dictation->cancel();
         },
         Phase::learned},
    };
    for (const Row& row : rows) {
        Watched w;
        w.rig.dictionary->learnedWord = "there";
        w.type("hello there");
        // Leaves 2 s until the deadline, less than the 5 s a failure stays, so the failed phase is
        // still current when the watch ends.
        w.rig.clock.advance(58s);
        row.during(w);
        w.rig.clock.advance(2s);
        EXPECT_EQ(w.rig.dictionary->learnings.size(), 1u) << row.name;
        EXPECT_EQ(w.rig.dictation->phase(), row.phase) << row.name;
    }
}

TEST(DictationFieldWatch, UndoInLearnedHidesAtOnceAndElsewhereOnlyTouchesTheDictionary)
{
    for (const bool panelStillShown : {true, false}) {
        Watched w;
        w.rig.dictionary->learnedWord = "there";
        w.type("hello there");
        w.rig.clock.advance(60s);
        ASSERT_EQ(w.rig.dictation->phase(), Phase::learned);
        // In the second round the panel has left after its 5 s, but the phase is still learned and
        // the undo must bring it to idle just the same.
        if (!panelStillShown)
            w.rig.clock.advance(5s);
        w.rig.dictation->undoLearnedWord();
        EXPECT_EQ(w.rig.dictionary->undos, 1);
        EXPECT_EQ(w.rig.dictation->phase(), Phase::idle);
        EXPECT_FALSE(w.rig.panel->visible);
        EXPECT_EQ(w.rig.shortcut->escape, false);
    }

    // Here nothing was learned and the panel shows the insertion. The undo is passed to the
    // dictionary, but the panel and the phase belong to something else and stay.
    Watched other;
    other.rig.dictation->undoLearnedWord();
    EXPECT_EQ(other.rig.dictionary->undos, 1);
    EXPECT_EQ(other.rig.dictation->phase(), Phase::inserted);
    EXPECT_TRUE(other.rig.panel->visible);
}
