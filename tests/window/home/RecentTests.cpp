/*
 * Checks the recent list's time labels, its row updates and the short-lived check shown after
 * copying. RecentEntries is fed from the fixture's history and formats, and an item model tester
 * watches it while entries come and go. The fake clock crosses midnight and runs out the copy
 * period without real waiting, so the limits can be tested to the millisecond.
 */
#include "HomeFixture.h"

#include "window/home/CopyFlash.h"
#include "window/home/RecentEntries.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace olvarin::window::home {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class Recent : public test::HomeFixture {};

TEST_F(Recent, WhenIsTheTimeTodayAndNamesTheDayOtherwiseWithoutAYear)
{
    // Where no time is given, at() supplies 15:04, hence 3:04 PM or 15:04 by locale. Entries from
    // 2025 show no year, and Burmese uses its own digits and a 24-hour time even with the en_US
    // locale.
    struct Case {
        QString locale;
        bool burmese;
        QDateTime created;
        QString when;
    };
    // Today is Saturday 14 March 2026.
    const Case cases[] = {
        {"en_US", false, at(QDate(2026, 3, 14), QTime(8, 5)), u"8:05\u202fAM"_s},
        {"en_GB", false, at(QDate(2026, 3, 14), QTime(8, 5)), "08:05"},
        {"en_US", false, at(QDate(2026, 3, 13)), u"Yesterday \u00b7 3:04\u202fPM"_s},
        {"en_GB", false, at(QDate(2025, 3, 2)), u"2 Mar \u00b7 15:04"_s},
        {"en_US", false, at(QDate(2025, 12, 31)), u"Dec 31 \u00b7 3:04\u202fPM"_s},
        {"en_US", true, at(QDate(2026, 3, 14)), u"၁၅:၀၄"_s},
        {"en_US", true, at(QDate(2026, 3, 13)), u"မနေ့က · ၁၅:၀၄"_s},
    };
    for (const Case& c : cases) {
        useLocale(c.locale, c.burmese);
        EXPECT_EQ(recentWhen(c.created, *formats), c.when)
            << c.locale.toStdString() << c.created.toString().toStdString();
    }
}

TEST_F(Recent, ListsTheNewestUpToTheLimitAndKeepsRowsByEntry)
{
    const QUuid older = addEntry(at(QDate(2026, 3, 12)), "older");
    const QUuid old = addEntry(at(QDate(2026, 3, 13)), "old");
    RecentEntries recent(*formats);
    // Checks the model's signals and indexes against Qt's rules at every change and aborts on a
    // violation.
    QAbstractItemModelTester tester(&recent, QAbstractItemModelTester::FailureReportingMode::Fatal);
    recent.setHistory(history.get());
    recent.setLimit(2);
    ASSERT_EQ(recent.rowCount(), 2);
    const auto text = [&recent](int row) {
        return recent.data(recent.index(row), RecentEntries::TextRole).toString();
    };
    const auto first = [&recent](int row) {
        return recent.data(recent.index(row), RecentEntries::FirstRole).toBool();
    };
    EXPECT_EQ(text(0), "old");
    EXPECT_TRUE(first(0));
    EXPECT_FALSE(first(1));

    // A new entry arrives on top: the rows below shift, none is made anew
    // except the new one, and the oldest falls off.
    QSignalSpy inserted(&recent, &QAbstractItemModel::rowsInserted);
    // Created after the initial fill, so the spies count just the arrival of the new entry. With a
    // limit of 2 that is one insertion and one removal, and a reset would mean that the surviving
    // row was rebuilt.
    QSignalSpy removed(&recent, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&recent, &QAbstractItemModel::modelReset);
    addEntry(clock.now(), "new");
    EXPECT_EQ(text(0), "new");
    EXPECT_EQ(text(1), "old");
    EXPECT_TRUE(first(0));
    EXPECT_FALSE(first(1));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count(), 0);

    history->update(old, "old, edited");
    EXPECT_EQ(text(1), "old, edited");
    // Deleting a listed entry frees a row, so "older", pushed out before, comes back.
    history->deleteEntry(old);
    EXPECT_EQ(text(1), "older");
    EXPECT_EQ(recent.data(recent.index(1), RecentEntries::IdRole).toString(),
              older.toString(QUuid::WithoutBraces));
    // Three entries were added and one deleted, so a limit of 8 still gives two rows.
    recent.setLimit(8);
    EXPECT_EQ(recent.rowCount(), 2);
}

TEST_F(Recent, TimesMoveOnAtMidnightAndWithTheLanguage)
{
    addEntry(at(QDate(2026, 3, 14), QTime(15, 4)), "today");
    RecentEntries recent(*formats);
    recent.setHistory(history.get());
    const auto when = [&recent] { return recent.data(recent.index(0), RecentEntries::WhenRole).toString(); };
    EXPECT_EQ(when(), u"3:04\u202fPM"_s);
    // Two minutes after 23:59 is 00:01 on 15 March, so the same entry changes from today to
    // yesterday with no change to the history.
    clock.setNow(at(QDate(2026, 3, 14), QTime(23, 59)));
    clock.advance(2min);
    EXPECT_EQ(when(), u"Yesterday \u00b7 3:04\u202fPM"_s);
    // Set on the localization directly, because useLocale would replace the formats object that
    // the list was built from.
    localization.setLanguage(AppLanguage::burmese);
    EXPECT_EQ(when(), u"မနေ့က · ၁၅:၀၄"_s);
}

TEST_F(Recent, TheCheckShowsFromTheFirstClickAndGoesWithItsPeriod)
{
    FakeClipboard clipboard;
    CopyFlash flash(&clipboard, clock);
    QSignalSpy copiedChanged(&flash, &CopyFlash::copiedChanged);
    EXPECT_TRUE(flash.copy("first"));
    EXPECT_TRUE(flash.copied());
    EXPECT_EQ(clipboard.text(), "first");
    clock.advance(1000ms);
    EXPECT_TRUE(flash.copy("second"));
    EXPECT_EQ(clipboard.text(), "second");
    // The second click came at 1000 ms, so this reaches 1599 ms after the first and the next step
    // 1600 ms, where the check must go.
    clock.advance(599ms);
    EXPECT_TRUE(flash.copied());
    clock.advance(1ms);
    EXPECT_FALSE(flash.copied()) << "the check outlived the first click's 1.6 s";
    // Now 2600 ms, which is 1.6 s after the second click; the check must have stayed off up to
    // here.
    clock.advance(1000ms);
    EXPECT_FALSE(flash.copied());
    // On at the first click, off 1.6 s later: the second click neither
    // flickers it nor brings it back.
    EXPECT_EQ(copiedChanged.count(), 2);
}

TEST_F(Recent, ARefusedWriteShowsNothingAndAGoneButtonLeavesNoTimer)
{
    FakeClipboard clipboard;
    clipboard.setRefusesText(true);
    // The count is compared with this starting value and not with zero, since other objects on the
    // clock may have timers of their own.
    const size_t timersBefore = clock.pendingTimers();
    {
        CopyFlash flash(&clipboard, clock);
        EXPECT_FALSE(flash.copy("text"));
        EXPECT_FALSE(flash.copied());
        // A refused copy shows no check, so an accepted one is needed to have a reset pending when
        // the scope ends and destroys the flash.
        clipboard.setRefusesText(false);
        EXPECT_TRUE(flash.copy("text"));
    }
    // The row went within 1.6 s: its pending reset is dropped, not run.
    EXPECT_EQ(clock.pendingTimers(), timersBefore);
}

} // namespace
} // namespace olvarin::window::home
