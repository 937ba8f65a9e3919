// The controller over the real voice-test store.
#include "SessionFakes.h"

#include "platform/audio/FakeTakePlayer.h"
#include "session/TestStoreAdapter.h"
#include "support/TestEnvironment.h"
#include "voicetests/TestRecordings.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;
using Phase = Dictation::Phase;

namespace {

// Puts a real TestRecordings behind the rig's controller, in a folder named with a fresh UUID so
// that sessions do not share takes. Member order matters: the callback runs while rig is being
// built and uses players, root and store, so they stand before it. If store came later, its
// nullptr initializer would wipe the pointer the callback had just set.
struct StoreSession {
    StoreSession()
        : root(processRoot() + QStringLiteral("/takes-") +
               QUuid::createUuid().toString(QUuid::WithoutBraces)),
          rig(true, {}, [this](SessionRig& r) {
              // The adapter takes ownership and the rig passes it on to the controller, so store
              // is a borrowed pointer.
              auto owned = std::make_unique<TestRecordings>(r.clock, players, root);
              store = owned.get();
              r.testStore = std::make_unique<TestRecordingsAdapter>(std::move(owned));
          })
    {
    }
    FakeTakePlayerFactory players;
    QString root;
    TestRecordings* store = nullptr;
    SessionRig rig;
};

} // namespace

TEST(DictationWithTestStore, AGuidedTakeIsSavedAndGetsItsTranscript)
{
    StoreSession session;
    const RecordingPrompt prompt = RecordingPrompt::trainingBurmese()[45];
    // Held back so that the take can be checked once it is saved but before it has a transcript.
    session.rig.engine->holdTranscriptions = true;
    session.rig.dictation->startGuided(prompt);
    session.rig.recorder()->time = 2.5;
    session.rig.dictation->stop();
    ASSERT_EQ(session.store->recordings().size(), 1u);
    const TestRecording saved = session.store->recordings()[0];
    EXPECT_EQ(session.rig.dictation->latestGuidedRecordingID(), saved.id);
    EXPECT_EQ(saved.prompt, prompt);
    EXPECT_EQ(saved.datasetSplit, RecordingSplit::training);
    EXPECT_EQ(saved.duration, 2.5);
    EXPECT_TRUE(QFileInfo::exists(session.root + "/" + saved.idText() + "/audio.wav"));

    // Resolving resumes the waiting task before it returns, so the next line needs no event loop.
    session.rig.engine->transcriptions.back().answer.resolve(QStringLiteral("heard words"));
    EXPECT_EQ(session.store->recordings()[0].originalTranscript, QStringLiteral("heard words"));
    // Checked again after a reload, because the transcript must outlast the list held in memory.
    session.store->reload();
    EXPECT_EQ(session.store->recordings()[0].originalTranscript, QStringLiteral("heard words"));
    EXPECT_EQ(session.rig.dictation->phase(), Phase::idle);
}

TEST(DictationWithTestStore, AnOrdinaryTakeIsKeptOnlyWhileSavingIsOn)
{
    StoreSession session;
    session.rig.dictation->toggle();
    session.rig.dictation->stop();
    EXPECT_TRUE(session.store->recordings().empty());

    session.store->setSavingEnabled(true);
    session.rig.dictation->toggle();
    session.rig.dictation->stop();
    ASSERT_EQ(session.store->recordings().size(), 1u);
    EXPECT_FALSE(session.store->recordings()[0].prompt);
    EXPECT_EQ(session.store->recordings()[0].originalTranscript, session.rig.engine->reply);
}
