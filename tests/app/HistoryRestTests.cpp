/*
 * Checks when a history lets go of its entries and when it reads them back. HistoryRest is told
 * whether the window shows and measures the hidden time on a fake clock, so the delay passes only
 * through advance(). The read back from the file runs in real time and is awaited on the event
 * loop.
 */
#include "app/HistoryRest.h"
#include "stores/TranscriptHistory.h"
#include "support/FakeClock.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds restDelay = HistoryRest::restDelay;

// A history of two entries on a fake clock, its window shown.
class HistoryRestTest : public ::testing::Test {
protected:
    HistoryRestTest()
    {
        history->add(entry(QStringLiteral("older"), 100));
        history->add(entry(QStringLiteral("newer"), 200));
        // With both entries flushed, the first test can expect the rest exactly when the delay
        // ends, without waiting for a write as the second one does.
        history->flush();
    }

    static TranscriptEntry entry(const QString& text, double createdAt)
    {
        return TranscriptEntry{
            QUuid::createUuid(), ReferenceDate{createdAt}, text, std::nullopt, std::nullopt, std::nullopt};
    }
    bool arrived()
    {
        return QTest::qWaitFor([&] { return !history->loading(); }, 5000);
    }

    QTemporaryDir folder;
    test::FakeClock clock;
    std::unique_ptr<TranscriptHistory> history = std::make_unique<TranscriptHistory>(
        folder.path() + QStringLiteral("/history.json"), clock, QTimeZone::utc());
    int rested = 0;
    HistoryRest rest{*history, clock, [this] { ++rested; }};
};

} // namespace

TEST_F(HistoryRestTest, TheHistoryRestsOnlyOnceTheWindowStayedHiddenForTheDelay)
{
    clock.advance(restDelay * 2);
    EXPECT_FALSE(history->resting()) << "shown at the start";

    rest.windowShown(false);
    // Two hidden spans of the delay less 1 ms add up to far more than one delay, so a countdown
    // that ran on through the short showing would have ended by now.
    clock.advance(restDelay - 1ms);
    rest.windowShown(true);
    rest.windowShown(false);
    clock.advance(restDelay - 1ms);
    EXPECT_FALSE(history->resting()) << "shown again in between: the delay starts over";
    EXPECT_EQ(rested, 0);

    clock.advance(1ms);
    EXPECT_TRUE(history->resting());
    EXPECT_EQ(rested, 1) << "the freed memory is handed back";

    rest.windowShown(true);
    EXPECT_FALSE(history->resting());
    EXPECT_TRUE(history->loading());
    ASSERT_TRUE(arrived());
    EXPECT_EQ(history->count(), 2);
    clock.advance(restDelay * 2);
    EXPECT_FALSE(history->resting()) << "the window is shown";
    EXPECT_EQ(rested, 1);
}

TEST_F(HistoryRestTest, AChangeInTheTrayRestsAgainTheDelayAfterItsEntriesCameBack)
{
    rest.windowShown(false);
    clock.advance(restDelay);
    ASSERT_TRUE(history->resting());

    const TranscriptEntry dictated = entry(QStringLiteral("dictated in the tray"), 300);
    history->add(dictated);
    ASSERT_TRUE(arrived());
    EXPECT_EQ(history->count(), 3);
    EXPECT_EQ(history->entries().front(), dictated);
    clock.advance(restDelay - 1ms);
    EXPECT_FALSE(history->resting());

    clock.advance(1ms);
    // Once the change is written.
    EXPECT_TRUE(QTest::qWaitFor([&] { return history->resting(); }, 5000));
    // One rest from the start of the test and one after the added entry.
    EXPECT_EQ(rested, 2);
    // The history goes before a second one opens the same file, so the count of 3 can only come
    // from what was written.
    history.reset();
    EXPECT_EQ(TranscriptHistory(folder.path() + QStringLiteral("/history.json"), clock).count(), 3);
}
