// The guided recorder and its reference editor over a real store in a
// private folder, with the session as a plain object whose guidedSelection
// the recorder writes.
#include "voicetests/StoreFixture.h"

#include "core/Settings.h"
#include "pages/voicetests/GuidedPlaces.h"
#include "pages/voicetests/GuidedRecorder.h"
#include "pages/voicetests/ReferenceEditorModel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

// Shares one store, one settings file and one session among the recorders and editors a test
// makes. The rig comes first because the settings path is built from its base folder, and places
// needs settings. Recorders and editors are locals of the tests, so they are destroyed before the
// members they point to.
class GuidedRig : public ::testing::Test {
protected:
    GuidedRig() : settings(rig.base + QStringLiteral("/settings.json")), places(settings) {}

    // Stands in for the QML engine: the properties are set first and componentComplete is called
    // last, so the recorder starts with its store, places and session already known.
    std::unique_ptr<GuidedRecorder> makeRecorder()
    {
        auto recorder = std::make_unique<GuidedRecorder>();
        recorder->setStore(rig.store.get());
        recorder->setPlaces(&places);
        recorder->setSession(&session);
        recorder->componentComplete();
        return recorder;
    }
    // The take must already be saved. Whether the prompt is the last one is read from the recorder
    // once, here, so a test has to move the recorder before it makes the editor.
    std::unique_ptr<ReferenceEditorModel> makeEditor(GuidedRecorder& recorder, const QUuid& take)
    {
        auto editor = std::make_unique<ReferenceEditorModel>();
        editor->setStore(rig.store.get());
        editor->setRecorder(&recorder);
        editor->setTakeId(uuidText(take));
        editor->setLastPrompt(recorder.atLast());
        editor->componentComplete();
        return editor;
    }
    // Saves a take of 2.5 seconds for the prompt and, when given, stores the recognized text with
    // it. The clock then moves on by a second, so takes saved in a row have different times and a
    // clear order from oldest to newest.
    QUuid saveTake(const RecordingPrompt& prompt, const QString& recognized = QString())
    {
        const std::optional<QUuid> id = rig.store->save(rig.audio, rig.clock.now(), 2.5, prompt);
        EXPECT_TRUE(id);
        if (!recognized.isEmpty())
            rig.store->setOriginal(*id, recognized);
        rig.clock.advance(std::chrono::seconds(1));
        return id.value_or(QUuid());
    }
    // The session is a bare QObject, so guidedSelection is a dynamic property. It reads as an
    // invalid variant until it is set and again once it is cleared, and both give an empty id
    // here.
    QString selectedPromptId() const
    {
        const QVariant value = session.property("guidedSelection");
        return value.isValid() ? value.value<RecordingPrompt>().id : QString();
    }

    StoreRig rig;
    Settings settings;
    GuidedPlaces places;
    QObject session;
};

TEST_F(GuidedRig, AFreshInstallStartsAtTheFirstTrainingPrompt)
{
    auto recorder = makeRecorder();
    EXPECT_TRUE(recorder->trainingPack());
    EXPECT_EQ(recorder->packCount(), 60);
    EXPECT_EQ(recorder->promptRows().front(), QStringLiteral("1 · Everyday sentence"));
    EXPECT_TRUE(recorder->atFirst());
    EXPECT_EQ(recorder->progressText(), QStringLiteral("0/60"));
    EXPECT_EQ(recorder->reviewedCount(), 0);
    // The first prompt is already published to the session, though nothing has been selected or
    // moved yet.
    EXPECT_EQ(selectedPromptId(), QStringLiteral("training-my-v1-normal-1"));
    EXPECT_EQ(recorder->recordTitle(), QStringLiteral("Record"));
    EXPECT_TRUE(recorder->selectedTakeId().isEmpty());
}

// The training place of -3 is read as 0, and the test place of 99 as 24, the last index of a pack
// of 25.
TEST_F(GuidedRig, StoredPositionsOutsideThePackAreHeldAtItsEnds)
{
    settings.setValue(GuidedPlaces::trainingIndexKey, -3);
    settings.setValue(GuidedPlaces::testIndexKey, 99);
    auto recorder = makeRecorder();
    EXPECT_EQ(recorder->index(), 0);
    EXPECT_EQ(recorder->promptId(), QStringLiteral("training-my-v1-normal-1"));
    recorder->setTrainingPack(false);
    EXPECT_EQ(recorder->index(), 24);
    EXPECT_TRUE(recorder->atLast());
    EXPECT_EQ(selectedPromptId(), QStringLiteral("everyday-my-v1-25"));
    // Reading never rewrote the stored places, and moves past the ends do nothing.
    EXPECT_EQ(settings.integer(GuidedPlaces::testIndexKey), 99);
    // Index 25 is one past the end. The stored 99 must survive, which shows that the move is
    // ignored: one held at the end would have stored 24.
    recorder->changePrompt(25);
    EXPECT_EQ(settings.integer(GuidedPlaces::testIndexKey), 99);
}

// Indices count from 0 while prompt ids count from 1, so index 7 is the prompt ending in 8. The
// test pack has no stored place at first and therefore opens at 0, not at the training pack's 7.
TEST_F(GuidedRig, EachPackKeepsItsOwnPlace)
{
    auto recorder = makeRecorder();
    recorder->changePrompt(7);
    recorder->setTrainingPack(false);
    EXPECT_EQ(recorder->index(), 0);
    recorder->changePrompt(3);
    EXPECT_EQ(selectedPromptId(), QStringLiteral("everyday-my-v1-4"));
    recorder->setTrainingPack(true);
    EXPECT_EQ(recorder->index(), 7);
    EXPECT_EQ(selectedPromptId(), QStringLiteral("training-my-v1-normal-8"));
    EXPECT_EQ(settings.integer(GuidedPlaces::testIndexKey), 3);
}

TEST_F(GuidedRig, NothingMovesWhileLocked)
{
    auto recorder = makeRecorder();
    recorder->setLocked(true);
    recorder->changePrompt(5);
    recorder->next();
    EXPECT_EQ(recorder->index(), 0);
    // A missing key, rather than a stored 0, proves that the refused moves wrote nothing.
    EXPECT_FALSE(settings.contains(GuidedPlaces::trainingIndexKey));
}

// The session outlives the recorder, so a selection left behind would still name a prompt that no
// recorder is showing. Destroying the recorder has to clear the property.
TEST_F(GuidedRig, TheSelectionIsTakenBackWhenTheRecorderGoes)
{
    auto recorder = makeRecorder();
    EXPECT_FALSE(selectedPromptId().isEmpty());
    recorder.reset();
    EXPECT_FALSE(session.property("guidedSelection").isValid());
}

TEST_F(GuidedRig, TakesOfThePromptAreNumberedAndANewlySavedOneIsReviewed)
{
    auto recorder = makeRecorder();
    const RecordingPrompt prompt = recorder->prompt();
    const QUuid first = saveTake(prompt);
    const QUuid second = saveTake(prompt);
    // A take of the second training prompt, which must not appear among the takes of the first.
    saveTake(RecordingPrompt::trainingBurmese()[1]);
    recorder->setLatestSaved(uuidText(second));
    // Rows run from the newest take to the oldest, while the numbers count from the oldest, so a
    // take keeps its number when later ones are added.
    EXPECT_EQ(recorder->takeRows(), (QStringList{QStringLiteral("Take 2"), QStringLiteral("Take 1")}));
    EXPECT_EQ(recorder->recordTitle(), QStringLiteral("Record again"));
    recorder->selectTake(uuidText(first));
    EXPECT_EQ(recorder->selectedTakeId(), uuidText(first));
    const QUuid third = saveTake(prompt);
    // The first take was picked by hand just before. Announcing a newly saved take overrides that
    // choice.
    recorder->setLatestSaved(uuidText(third));
    EXPECT_EQ(recorder->selectedTakeId(), uuidText(third));
    EXPECT_EQ(recorder->takeRows().size(), 3);
    // Another prompt shows none of them.
    recorder->next();
    // This is the second prompt, with the one take saved for it above. The prompt after it has
    // none, so its selection is empty as well.
    EXPECT_EQ(recorder->takeIds().size(), 1);
    recorder->next();
    EXPECT_TRUE(recorder->takeIds().isEmpty());
    EXPECT_TRUE(recorder->selectedTakeId().isEmpty());
}

TEST_F(GuidedRig, TheTakeUnderReviewIsAnnouncedOnlyWhenAnotherComes)
{
    auto recorder = makeRecorder();
    const QUuid first = saveTake(recorder->prompt());
    EXPECT_EQ(recorder->reviewTakes(), QStringList{uuidText(first)});
    auto editor = makeEditor(*recorder, first);
    // The spy starts after the first take is under review, so it counts just the changes that
    // follow: one for the newer take and one for moving to a prompt without takes.
    QSignalSpy announced(recorder.get(), &GuidedRecorder::reviewTakeChanged);
    // Keystrokes rewrite the take but leave it under review.
    editor->setDraft(QStringLiteral("က"));
    editor->setDraft(QStringLiteral("ကာ"));
    EXPECT_EQ(announced.size(), 0);
    // No setLatestSaved here: saving to the store is enough to bring the newer take under review.
    const QUuid second = saveTake(recorder->prompt());
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(recorder->reviewTakes(), QStringList{uuidText(second)});
    recorder->next();
    EXPECT_EQ(announced.size(), 2);
    EXPECT_TRUE(recorder->reviewTakes().isEmpty());
}

TEST_F(GuidedRig, AReviewedPackSaysSo)
{
    auto recorder = makeRecorder();
    recorder->setTrainingPack(false);
    // The recorder stays on one prompt while the takes are reviewed through the store, so progress
    // has to come from the whole pack. The check at the top of each round also covers the state
    // with 24 of 25 reviewed, which must not yet count as complete.
    for (const RecordingPrompt& prompt : RecordingPrompt::everydayBurmese()) {
        EXPECT_FALSE(recorder->allReviewed());
        const QUuid take = saveTake(prompt);
        ASSERT_TRUE(rig.store->reviewReference(take, prompt.text));
    }
    EXPECT_EQ(recorder->progressText(), QStringLiteral("25/25"));
    EXPECT_DOUBLE_EQ(recorder->reviewedFraction(), 1.0);
    EXPECT_TRUE(recorder->allReviewed());
    EXPECT_EQ(
        recorder->completionText(),
        QStringLiteral("All 25 prompts reviewed. Your test recordings and exact transcripts are saved."));
    EXPECT_TRUE(recorder->promptRows().back().endsWith(QStringLiteral(" · Reviewed")));
}

TEST_F(GuidedRig, EveryKeystrokeIsKeptAsTheTakesDraft)
{
    auto recorder = makeRecorder();
    const QUuid take = saveTake(recorder->prompt(), QStringLiteral("ရေခဲ"));
    auto editor = makeEditor(*recorder, take);
    EXPECT_TRUE(editor->draft().isEmpty());
    // The starting texts are on offer while the draft is empty. Taking the recognized text fills
    // the draft, and the offer ends so that it can't replace what the user has written.
    EXPECT_TRUE(editor->startingEnabled());
    editor->useRecognized();
    // The saved take is polled for up to 5 seconds, because the draft need not be written by the
    // time the editor's call returns.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return rig.read(take).referenceDraft == QStringLiteral("ရေခဲ"); }, 5000));
    EXPECT_FALSE(editor->startingEnabled());
    editor->setDraft(QStringLiteral("ရေခဲသ"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return rig.read(take).referenceDraft == QStringLiteral("ရေခဲသ"); }, 5000));
    EXPECT_EQ(editor->badge(), QStringLiteral("Needs review"));

    // A new editor for the take (as after a restart) opens with the draft.
    rig.reopen();
    // The recorder was handed a plain pointer to the store, so after reopening it must be given
    // the current one before an editor is made on it.
    recorder->setStore(rig.store.get());
    auto reopened = makeEditor(*recorder, take);
    EXPECT_EQ(reopened->draft(), QStringLiteral("ရေခဲသ"));
}

TEST_F(GuidedRig, ADraftThatCannotBeWrittenSurvivesInMemory)
{
    auto recorder = makeRecorder();
    const QUuid take = saveTake(recorder->prompt());
    auto editor = makeEditor(*recorder, take);
    // The record's bytes before the failed write, compared again below to show that the failure
    // left the stored take as it was.
    const QByteArray before = rig.recordBytes(take);
    {
        // The folder is read-only for this block. Some accounts and file systems ignore that
        // restriction, and then the write would succeed and the test would prove nothing, so it is
        // skipped.
        ReadOnlyFolder locked(rig.folder(take));
        if (!locked.holds())
            GTEST_SKIP() << "this file system lets the test write into a read-only folder";
        editor->setDraft(QStringLiteral("ထမင်း"));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return editor->badge() == QStringLiteral("Draft not saved"); }, 5000));
        EXPECT_FALSE(rig.store->error().isEmpty());
    }
    EXPECT_EQ(rig.recordBytes(take), before);
    // The first editor is destroyed before a second is made, and the record on disk is unchanged.
    // The draft the new editor shows must therefore have been kept in memory outside the editor.
    editor.reset();
    EXPECT_EQ(makeEditor(*recorder, take)->draft(), QStringLiteral("ထမင်း"));
}

TEST_F(GuidedRig, SaveAndNextMovesOnButSaveAndFinishStays)
{
    auto recorder = makeRecorder();
    const QUuid take = saveTake(recorder->prompt());
    auto editor = makeEditor(*recorder, take);
    // A draft of spaces counts as empty, so saving is refused and the recorder must not move on
    // either.
    editor->setDraft(QStringLiteral("   "));
    EXPECT_FALSE(editor->saveEnabled());
    editor->confirmAndMove();
    EXPECT_EQ(recorder->index(), 0);

    editor->setDraft(recorder->promptText());
    EXPECT_EQ(editor->confirmTitle(), QStringLiteral("Save & next"));
    editor->confirmAndMove();
    EXPECT_TRUE(rig.read(take).referenceReviewedAt);
    EXPECT_EQ(recorder->index(), 1);

    // Index 59 is the last of the 60 training prompts. The move comes before makeEditor, which
    // reads atLast to choose between the two button titles.
    recorder->changePrompt(59);
    const QUuid last = saveTake(recorder->prompt());
    auto lastEditor = makeEditor(*recorder, last);
    EXPECT_EQ(lastEditor->confirmTitle(), QStringLiteral("Save & finish"));
    lastEditor->usePrompt();
    EXPECT_TRUE(lastEditor->draft().isEmpty()) << "spontaneous prompts offer no prompt text";
    lastEditor->setDraft(QStringLiteral("ကိုယ့်စကား"));
    lastEditor->confirmAndMove();
    EXPECT_EQ(recorder->index(), 59);
    EXPECT_TRUE(lastEditor->reviewed());
    EXPECT_EQ(lastEditor->badge(), QStringLiteral("Reviewed"));
    // Confirming covers the exact text. Adding one sign afterwards puts the take back into review.
    lastEditor->setDraft(QStringLiteral("ကိုယ့်စကား။"));
    EXPECT_EQ(lastEditor->badge(), QStringLiteral("Needs review"));
}

} // namespace
} // namespace olvarin::test
