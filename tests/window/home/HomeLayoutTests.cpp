/*
 * Checks how HomeLayout chooses between first-run rows, figures and permission requests, and how
 * it sizes the page. A layout is built on fake permissions, given the fixture's history and then
 * read through its getters while entries, permissions or the loading state change underneath it.
 * The history must be attached before the spy is created, so that the signals counted come from
 * later changes and not from the attachment.
 */
#include "HomeFixture.h"

#include "window/home/HomeLayout.h"

#include "platform/accessibility/FakeAccessibilityPermission.h"
#include "platform/audioinputs/FakeAudioInputs.h"

#include <QSignalSpy>

namespace olvarin::window::home {
namespace {

class HomeLayoutTest : public test::HomeFixture {
protected:
    FakeAudioInputs inputs;
    FakeAccessibilityPermission accessibility;
    // Initialised from the two fakes above, so it has to be declared after them.
    pages::Permissions permissions{inputs, accessibility};
};

TEST_F(HomeLayoutTest, TheHeroAsksForMissingPermissionsOnlyOnceThereIsATranscript)
{
    struct Case {
        bool microphone;
        bool accessible;
        bool hasHistory;
        bool askAccessibility;
        bool askMicrophone;
    };
    const Case cases[] = {
        // Before the first transcript the first-run rows ask instead.
        {false, false, false, false, false}, {false, false, true, true, true},
        {true, false, true, true, false},    {false, true, true, false, true},
        {true, true, true, false, false},
    };
    // The history file is deleted and reopened for each case, since an entry added by the previous
    // case would make hasHistory false impossible to test.
    for (const Case& c : cases) {
        QFile::remove(historyPath());
        history = std::make_unique<TranscriptHistory>(historyPath(), clock, QTimeZone::utc());
        if (c.hasHistory)
            addEntry(clock.now());
        inputs.set(c.microphone);
        accessibility.setEnabled(c.accessible);
        HomeLayout layout(&permissions);
        layout.setHistory(history.get());
        EXPECT_EQ(layout.firstRun(), !c.hasHistory);
        EXPECT_EQ(layout.askAccessibility(), c.askAccessibility)
            << c.microphone << c.accessible << c.hasHistory;
        EXPECT_EQ(layout.askMicrophone(), c.askMicrophone) << c.microphone << c.accessible << c.hasHistory;
    }
}

TEST_F(HomeLayoutTest, FirstEntryAndLastDeletionSwitchBetweenTheRowsAndTheFigures)
{
    HomeLayout layout(&permissions);
    layout.setHistory(history.get());
    // Attached after setHistory, so the count of 2 below covers just the first entry and its
    // deletion.
    QSignalSpy changed(&layout, &HomeLayout::changed);
    EXPECT_TRUE(layout.firstRun());
    const QUuid only = addEntry(clock.now());
    EXPECT_FALSE(layout.firstRun());
    EXPECT_TRUE(layout.askAccessibility());
    history->deleteEntry(only);
    EXPECT_TRUE(layout.firstRun());
    EXPECT_FALSE(layout.askAccessibility());
    EXPECT_EQ(changed.count(), 2);
    // Granting access elsewhere is seen at once.
    addEntry(clock.now());
    accessibility.setEnabled(true);
    EXPECT_FALSE(layout.askAccessibility());
}

TEST_F(HomeLayoutTest, WhileTheHistoryIsReadNeitherTheRowsNorTheFiguresShow)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a stored entry" : "no file");
        QFile::remove(historyPath());
        // The flush puts the entry on disk before the history is replaced; the background load
        // then has something to find, and firstRun must end up false.
        if (stored) {
            addEntry(clock.now());
            history->flush();
        }
        history = TranscriptHistory::openInBackground(historyPath(), clock, QTimeZone::utc());
        HomeLayout layout(&permissions);
        layout.setHistory(history.get());
        // The load must still be pending here: both the loading check and the signal expected
        // after waitUntilLoaded depend on it.
        QSignalSpy changed(&layout, &HomeLayout::changed);
        EXPECT_TRUE(layout.loading());
        EXPECT_FALSE(layout.firstRun());
        history->waitUntilLoaded();
        EXPECT_FALSE(layout.loading());
        EXPECT_EQ(layout.firstRun(), !stored);
        EXPECT_GE(changed.count(), 1);
    }
}

TEST_F(HomeLayoutTest, AtRestAndWhileWakingNeitherTheRowsNorTheFiguresShow)
{
    addEntry(clock.now());
    history->flush();
    HomeLayout layout(&permissions);
    layout.setHistory(history.get());
    // At rest the list is empty although the entry is on disk, so an empty list alone must not
    // count as a first run. Waking does not end the loading state by itself; that takes until the
    // entries are read.
    history->rest();
    ASSERT_TRUE(history->resting());
    EXPECT_TRUE(layout.loading());
    EXPECT_FALSE(layout.firstRun()) << "an empty list at rest is no first run";
    history->wake();
    EXPECT_TRUE(layout.loading());
    history->waitUntilLoaded();
    EXPECT_FALSE(layout.loading());
    EXPECT_FALSE(layout.firstRun());
}

TEST_F(HomeLayoutTest, TheAreaDecidesWidthGrowthAndTheRecentList)
{
    HomeLayout layout(&permissions);
    layout.setViewportWidth(780);
    layout.setViewportHeight(900);
    EXPECT_TRUE(layout.wide());
    EXPECT_EQ(layout.recentCount(), 5);
    EXPECT_DOUBLE_EQ(layout.recentWidth(), 330);
    // One point narrower at the same height of 900 drops the recent list from five rows to three.
    layout.setViewportWidth(779);
    EXPECT_FALSE(layout.wide());
    EXPECT_EQ(layout.recentCount(), 3);
    // Growth runs from 0 at a height of 640 to 1 at 1100, so 870 gives (870 - 640) / 460 = 0.5.
    layout.setViewportHeight(870);
    EXPECT_DOUBLE_EQ(layout.growth(), 0.5);
}

} // namespace
} // namespace olvarin::window::home
