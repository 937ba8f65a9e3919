/*
 * Tests the feed behind a history page: which entries a query shows, how its rows are grouped into
 * days, and which model signals a change sends. Most tests store entries at offsets from noon,
 * change the query or the history through the rig, and compare the rows with a written list or one
 * worked out afresh from the history. Rows are read after rig.search, or after setQuery followed
 * by settle, because answers come from worker threads; changes to the history are mostly checked
 * straight after the call. ModelLog turns signals into strings, and HeldWorkers blocks the shared
 * thread pool so that changes can overtake a search.
 */
#include "HistoryRig.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

// Fixed, so that no result depends on the day the tests run. Being midday in UTC, it leaves twelve
// hours on either side, so entries offset by up to an hour stay on one day.
const QDateTime noon(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc());

TEST(HistoryFeedSearch, FindsTextsAsPeopleSpellThem)
{
    struct Case {
        const char* name;
        QString query;
        QStringList found;
    };
    // One rig serves all cases, so each query also has to replace the rows left by the one before
    // it.
    HistoryRig rig;
    const QStringList texts = {
        QStringLiteral("Café at noon"),  QStringLiteral("the cafe menu"),
        QStringLiteral("Straße closed"), QStringLiteral("STRASSE open"),
        QStringLiteral("ငါး ဝယ်မယ်"), // fish, with its tone mark
        QStringLiteral("ငါ သွားမယ်"), // I, without it
    };
    // Each text is a minute older than the one before. The feed shows the newest first, so the
    // rows come in the order of texts and the expected lists can be written in index order.
    for (int i = 0; i < texts.size(); ++i)
        rig.stored(texts[i], noon.addSecs(-60 * i));
    const std::vector<Case> cases = {
        {"spaces and newlines only show everything", QStringLiteral("  \n\t "), texts},
        {"plain letters find the accented word", QStringLiteral("cafe"), {texts[0], texts[1]}},
        {"the accented capital finds the plain word", QStringLiteral("CAFÉ"), {texts[0], texts[1]}},
        {"sharp s and double s are one", QStringLiteral("strasse"), {texts[2], texts[3]}},
        {"double s finds the sharp s", QStringLiteral("ss"), {texts[2], texts[3]}},
        {"the tone mark is part of the word", QStringLiteral("ငါး"), {texts[4]}},
        {"without the tone mark both words begin so", QStringLiteral("ငါ"), {texts[4], texts[5]}},
        {"outer spaces are ignored", QStringLiteral("  menu "), {texts[1]}},
        {"no match", QStringLiteral("tea"), {}},
    };
    for (const Case& c : cases) {
        rig.search(c.query);
        EXPECT_EQ(rig.shownTexts(), c.found) << c.name;
    }
}

TEST(HistoryFeedSearch, GivesTheSameAnswerBeforeAndAfterTheIndexAndAfterAnEdit)
{
    // Latin and Myanmar texts are folded at each search; Greek and Cyrillic
    // ones, and decomposed accents, keep their forms in the index.
    struct Case {
        const char16_t* text;
        const char16_t* before;
        const char16_t* after;
        const char16_t* edited;
        const char16_t* editedQuery;
    };
    const Case cases[] = {
        {u"Crème brûlée", u"brulee", u"creme", u"Tarte tatin", u"TATIN"},
        {u"ΣΊΣΥΦΟΣ και βράχος", u"σισυφος", u"ΒΡΑΧΟΣ", u"Ιθάκη", u"ιθακη"},
        {u"Привет, Ёжик", u"ежик", u"ПРИВЕТ", u"Café crème", u"cafe"},
        {u"Café noir", u"café", u"NOIR", u"Пока", u"пока"},
        {u"ကော်ဖီ သောက်မယ်", u"ကော်ဖီ", u"သောက်", u"Ελλάδα", u"ελλαδα"},
    };
    // The steps build on each other: search, wait for the index, search again, edit while that
    // query still stands, then search for the new and the old text. The second entry, "plain
    // toast", matches none of these queries, so a count of 1 can only mean the first entry.
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        HistoryRig rig;
        const TranscriptEntry first = rig.stored(text, noon);
        rig.stored(QStringLiteral("plain toast"), noon.addSecs(-60));
        HistoryFeed& feed = *rig.page.feed();
        feed.setQuery(QString::fromUtf16(c.before));
        rig.settle();
        EXPECT_EQ(feed.count(), 1) << text.toStdString() << ": before the background index arrives";
        // The feed hands out its index as const, and the cast lets the test wait for it. The
        // search above has already been checked by then; those below run with the index ready.
        const_cast<FoldedTexts&>(feed.foldedTexts()).waitForBuild();
        EXPECT_TRUE(feed.foldedTexts().ready());
        feed.setQuery(QString::fromUtf16(c.after));
        rig.settle();
        EXPECT_EQ(feed.count(), 1) << text.toStdString();

        // The query is still c.after here. The count is read without settling, so the row must
        // leave the feed as part of the update itself: "NOIR" finds "Café noir", but no longer
        // once the text is "Пока".
        rig.history->update(first.id(), QString::fromUtf16(c.edited));
        EXPECT_EQ(feed.count(), 0) << text.toStdString()
                                   << ": the old text's form must not answer for the new text";
        feed.setQuery(QString::fromUtf16(c.editedQuery));
        rig.settle();
        EXPECT_EQ(feed.count(), 1) << text.toStdString();
        // The old text no longer answers, from the index or the table.
        feed.setQuery(QString::fromUtf16(c.before));
        rig.settle();
        EXPECT_EQ(feed.count(), 0) << text.toStdString();
    }
}

// The rows whose day, or whether they open or close it, is not what their
// neighbours say.
QStringList dayEdgeFaults(const HistoryFeed& feed)
{
    // Returns one line for each wrong row, so a failed comparison with an empty list names the
    // rows and their texts. An empty feed gives an empty list.
    QStringList faults;
    // Days are taken in UTC, so this suits only rigs whose days are UTC days, not those made with
    // the Berlin zone.
    const auto dayOf = [&](int row) { return feed.entryAt(row).createdAt().toDateTime().toUTC().date(); };
    for (int row = 0; row < feed.count(); ++row) {
        const QModelIndex index = feed.index(row);
        // The ends of the list are tested first, which keeps dayOf from being called with row -1
        // or with a row past the last.
        const bool first = row == 0 || dayOf(row - 1) != dayOf(row);
        const bool last = row + 1 == feed.count() || dayOf(row + 1) != dayOf(row);
        if (feed.dayAt(row) != dayOf(row) ||
            feed.data(index, HistoryFeed::FirstOfDayRole).toBool() != first ||
            feed.data(index, HistoryFeed::LastOfDayRole).toBool() != last)
            faults << QStringLiteral("row %1: %2").arg(row).arg(feed.entryAt(row).text());
    }
    return faults;
}

// The first entry the feed shows, or the newest entry.
QUuid firstShown(const HistoryRig& rig)
{
    const HistoryFeed& feed = *rig.page.feed();
    // With no rows the newest entry stands in, so that a case can still change something. The
    // history itself must not be empty, as front() needs an entry.
    return feed.count() > 0 ? feed.entryAt(0).id() : rig.history->entries().front().id();
}

// A longer query tests only the rows the shorter one found; whatever comes
// between two keys (an edit, a dictation, an erased letter), each key shows
// what a search typed at once would.
TEST(HistoryFeedSearch, TypingAndEntriesArrivingGiveTheAnswerOfASearchTypedAtOnce)
{
    struct Case {
        const char* name;
        // Done after the letter at index 2 is typed.
        std::function<void(HistoryRig&)> meanwhile;
    };
    const std::vector<Case> cases = {
        {"nothing", [](HistoryRig&) {}},
        {"a dictation that matches",
         [](HistoryRig& rig) { rig.stored(QStringLiteral("Café au lait"), noon.addSecs(60)); }},
        {"an entry edited to match",
         [](HistoryRig& rig) {
             const TranscriptEntry& last = rig.history->entries().back();
             rig.history->update(last.id(), QStringLiteral("CAFÉ AU LAIT"));
         }},
        {"an entry edited not to match",
         [](HistoryRig& rig) {
             // The newest entry starts as "café au lait 0", so this takes away a match at the very
             // top.
             const TranscriptEntry& first = rig.history->entries().front();
             rig.history->update(first.id(), QStringLiteral("tea"));
         }},
        {"an entry deleted",
         [](HistoryRig& rig) { rig.history->deleteEntry(rig.history->entries()[3].id()); }},
        {"a dictation that does not match",
         [](HistoryRig& rig) { rig.stored(QStringLiteral("tea"), noon.addSecs(60)); }},
        {"an entry added between matches",
         [](HistoryRig& rig) { rig.stored(QStringLiteral("Café crème"), noon.addSecs(-120 * 4000 - 1)); }},
        {"a match edited to match still",
         [](HistoryRig& rig) { rig.history->update(firstShown(rig), QStringLiteral("café noir")); }},
        {"a match edited not to match",
         [](HistoryRig& rig) { rig.history->update(firstShown(rig), QStringLiteral("tea")); }},
        {"a match deleted", [](HistoryRig& rig) { rig.history->deleteEntry(firstShown(rig)); }},
        {"the oldest entry deleted",
         [](HistoryRig& rig) { rig.history->deleteEntry(rig.history->entries().back().id()); }},
        {"a match deleted and brought back",
         [](HistoryRig& rig) {
             // The deletion and its undo follow each other with no settling between them, so the
             // feed gets both while a search may still be under way.
             rig.history->deleteEntry(firstShown(rig));
             rig.history->undoDelete();
         }},
        {"several changes in a row",
         [](HistoryRig& rig) {
             rig.stored(QStringLiteral("cafe"), noon.addSecs(120));
             // Positions count the "cafe" just added at the top. In the slow pass, position 40 is
             // therefore the entry made with i = 39. Once that is gone, position 41 holds "a cat
             // 41", which the next line turns into a match.
             rig.history->deleteEntry(rig.history->entries()[40].id());
             rig.history->update(rig.history->entries()[41].id(), QStringLiteral("CAFE AU"));
             // One second older than the entry made with i = 20, so it lands between two existing
             // entries. It matches "ca" but not "caf".
             rig.stored(QStringLiteral("a cat"), noon.addSecs(-120 * 20 - 1));
             rig.history->deleteEntry(firstShown(rig));
         }},
    };
    // The keys cover the ways a query can change. "cafe " is trimmed to the same search as "cafe";
    // going from "cafe a" back to "caf" widens the result, so rows must return that the shown ones
    // do not include; "cafe au" then adds several letters at once.
    const QStringList keys = {QStringLiteral("c"),    QStringLiteral("ca"),     QStringLiteral("caf"),
                              QStringLiteral("cafe"), QStringLiteral("cafe "),  QStringLiteral("cafe a"),
                              QStringLiteral("caf"),  QStringLiteral("cafe au")};
    for (const Case& c : cases) {
        // The first rule that fits i names the text: 0 and 35 give "café au lait", 5 gives "the
        // cafeteria", 3 the Myanmar word and 1 "a cat". The cats match "c" and "ca" but drop out
        // at "caf", so narrowing has rows to remove. At two minutes apart the entries span almost
        // twelve days, which gives the day edges something to check.
        HistoryRig rig;
        // Enough entries that a search is split between workers.
        for (int i = 0; i < 8500; ++i)
            rig.stored(i % 7 == 0   ? QStringLiteral("café au lait %1").arg(i)
                       : i % 5 == 0 ? QStringLiteral("the cafeteria %1").arg(i)
                       : i % 3 == 0 ? QStringLiteral("ကော်ဖီ %1").arg(i)
                                    : QStringLiteral("a cat %1").arg(i),
                       noon.addSecs(-120 * i));
        // Both passes use the same rig, so the quick one starts from a history that the slow one
        // has already changed, and applies the same change again.
        for (const bool quickly : {false, true}) {
            // Clears the query left by the previous pass, so that "c" is searched in the whole
            // history and not among the rows of "cafe au".
            rig.search(QString());
            for (int k = 0; k < keys.size(); ++k) {
                rig.page.setQuery(keys[k]);
                // In the quick pass only the last key is waited for, so the earlier searches may
                // be overtaken by later keys and by the change.
                if (!quickly || k + 1 == keys.size()) {
                    ASSERT_TRUE(rig.settle());
                }
                // In the slow pass the answer to "caf" is already in place, and the check below
                // follows without settling again, so the feed has to take in the change at once.
                // In the quick pass the change may come while a search is still open.
                if (k == 2)
                    c.meanwhile(rig);
                // Before the last key the feed may still show an older answer, so there is nothing
                // definite to compare yet.
                if (quickly && k + 1 < keys.size())
                    continue;
                // The reference answer tests every entry directly, with no index and no earlier
                // result. The key is trimmed because the feed ignores outer spaces.
                QStringList expected;
                for (const TranscriptEntry& entry : rig.history->entries()) {
                    if (pages::TextContainment::contains(entry.text(), keys[k].trimmed()))
                        expected << entry.text();
                }
                EXPECT_EQ(rig.shownTexts(), expected)
                    << c.name << (quickly ? ", typed quickly" : ", typed slowly") << ": "
                    << keys[k].toStdString();
                EXPECT_EQ(dayEdgeFaults(*rig.page.feed()), QStringList())
                    << c.name << (quickly ? ", typed quickly" : ", typed slowly") << ": "
                    << keys[k].toStdString();
            }
        }
    }
}

TEST(HistoryFeedSearch, KeepsTheEditedEntryWhateverTheQuery)
{
    HistoryRig rig;
    const TranscriptEntry edited = rig.stored(QStringLiteral("apples"), noon);
    rig.stored(QStringLiteral("pears"), noon.addSecs(-60));
    // The edit has to begin before the search: it is what keeps "apples" in the list when the
    // query does not match it.
    rig.page.perform(QStringLiteral("edit"), HistoryRig::key(edited));
    rig.search(QStringLiteral("zebra"));
    EXPECT_EQ(rig.shownTexts(), QStringList{QStringLiteral("apples")});
    // Nothing matches "zebra", yet the edited row is on show, so the page must not claim that
    // there are no matches.
    EXPECT_EQ(rig.page.emptyState(), HistoryPage::EmptyState::none);
    rig.search(QStringLiteral("pears"));
    EXPECT_EQ(rig.shownTexts(), (QStringList{QStringLiteral("apples"), QStringLiteral("pears")}));
    // Ending the edit takes away the row's reason to stay. "apples" does not match the standing
    // query "pears", so it goes without a new search.
    rig.page.cancelEdit();
    rig.settle();
    EXPECT_EQ(rig.shownTexts(), QStringList{QStringLiteral("pears")});
}

TEST(HistoryFeedSearch, EmptyHistoryIsNotANoMatch)
{
    HistoryRig rig;
    rig.search(QStringLiteral("anything"));
    EXPECT_EQ(rig.page.emptyState(), HistoryPage::EmptyState::noDictations);
    // The query "anything" still stands, so the new entry does not match it. The state must move
    // from noDictations to noMatches with the arrival alone.
    rig.stored(QStringLiteral("something"), noon);
    EXPECT_EQ(rig.page.emptyState(), HistoryPage::EmptyState::noMatches);
    // Spaces alone count as no query, so the entry is shown and the page is not empty.
    rig.search(QStringLiteral("   "));
    EXPECT_EQ(rig.page.emptyState(), HistoryPage::EmptyState::none);
}

// At rest the feed and its search forms let go of the entries, and the page
// says nothing about an empty history until they are back.
TEST(HistoryFeedSearch, LetsGoOfTheRowsAtRestAndShowsThemAgainOnceRead)
{
    HistoryRig rig;
    // Greek: folded by ICU, so its search form is kept.
    rig.stored(QStringLiteral("\u039a\u03b1\u03c6\u03ad\u03c2"), noon);
    rig.stored(QStringLiteral("pears"), noon.addSecs(-60));
    rig.search(QStringLiteral("\u03ba\u03b1\u03c6\u03b5\u03c2"));
    const_cast<FoldedTexts&>(rig.page.feed()->foldedTexts()).waitForBuild();
    // Shows that there was something to let go of. Without this, the size of 0 expected further
    // down would prove nothing.
    ASSERT_GT(rig.page.feed()->foldedTexts().size(), 0);
    rig.history->flush();
    rig.history->rest();
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.page.feed()->count(), 0);
    // A build still under way could change the size, so it is waited for before the size is read.
    const_cast<FoldedTexts&>(rig.page.feed()->foldedTexts()).waitForBuild();
    EXPECT_EQ(rig.page.feed()->foldedTexts().size(), 0);
    EXPECT_EQ(rig.page.emptyState(), HistoryPage::EmptyState::none);

    // Between wake and waitUntilLoaded the entries may not be there yet. The page must stay silent
    // for that time and not report an empty history.
    rig.history->wake();
    EXPECT_EQ(rig.page.emptyState(), HistoryPage::EmptyState::none);
    rig.history->waitUntilLoaded();
    ASSERT_TRUE(rig.settle());
    // The query outlives the rest: only the Greek entry comes back at first, and "pears" returns
    // once the query is cleared.
    EXPECT_EQ(rig.shownTexts(), QStringList{QStringLiteral("\u039a\u03b1\u03c6\u03ad\u03c2")});
    rig.search(QString());
    EXPECT_EQ(rig.page.feed()->count(), 2);
}

// The days of the rows and which rows open and close a day's card.
QStringList layout(const HistoryFeed& feed)
{
    QStringList rows;
    for (int row = 0; row < feed.count(); ++row) {
        const QModelIndex index = feed.index(row);
        // The marks bring their own leading space, so a row in the middle of a day reads just
        // "2026-03-13 some text". The four strings go into one arg call, which fills the places in
        // one pass, so a "%1" inside an entry's text is not replaced.
        rows << QStringLiteral("%1 %2%3%4")
                    .arg(feed.data(index, HistoryFeed::DayRole).toString(),
                         feed.data(index, HistoryFeed::TextRole).toString(),
                         feed.data(index, HistoryFeed::FirstOfDayRole).toBool() ? QStringLiteral(" first")
                                                                                : QString(),
                         feed.data(index, HistoryFeed::LastOfDayRole).toBool() ? QStringLiteral(" last")
                                                                               : QString());
    }
    return rows;
}

TEST(HistoryFeedDays, MidnightSeparatesDaysInTheLocalZone)
{
    const QTimeZone berlin("Europe/Berlin");
    HistoryRig rig(berlin);
    // Berlin is an hour ahead of UTC on these dates, so 23:59 and 00:01 are 22:59 and 23:01 UTC,
    // both on 13 March. Days taken in UTC would put all three entries on one card.
    rig.stored(QStringLiteral("late"), QDateTime(QDate(2026, 3, 13), QTime(23, 59), berlin));
    rig.stored(QStringLiteral("early"), QDateTime(QDate(2026, 3, 14), QTime(0, 1), berlin));
    rig.stored(QStringLiteral("earlier same minute"),
               QDateTime(QDate(2026, 3, 13), QTime(23, 59), berlin).addSecs(-1));
    EXPECT_EQ(layout(*rig.page.feed()), (QStringList{
                                            QStringLiteral("2026-03-14 early first last"),
                                            QStringLiteral("2026-03-13 late first"),
                                            QStringLiteral("2026-03-13 earlier same minute last"),
                                        }));
}

TEST(HistoryFeedDays, DaysAcrossTheClockChangesKeepTheirEntries)
{
    const QTimeZone berlin("Europe/Berlin");
    HistoryRig rig(berlin);
    // 29 March 2026 has 23 hours, 25 October 2026 has 25.
    rig.stored(QStringLiteral("spring start"), QDateTime(QDate(2026, 3, 29), QTime(0, 10), berlin));
    rig.stored(QStringLiteral("spring end"), QDateTime(QDate(2026, 3, 29), QTime(23, 50), berlin));
    rig.stored(QStringLiteral("autumn start"), QDateTime(QDate(2026, 10, 25), QTime(0, 10), berlin));
    // On this day 24 hours after local midnight is only 23:00, since one hour comes twice. A day
    // reckoned as 24 hours long would push the 23:50 entry into 26 October.
    rig.stored(QStringLiteral("autumn end"), QDateTime(QDate(2026, 10, 25), QTime(23, 50), berlin));
    rig.stored(QStringLiteral("autumn next"), QDateTime(QDate(2026, 10, 26), QTime(0, 5), berlin));
    EXPECT_EQ(layout(*rig.page.feed()), (QStringList{
                                            QStringLiteral("2026-10-26 autumn next first last"),
                                            QStringLiteral("2026-10-25 autumn end first"),
                                            QStringLiteral("2026-10-25 autumn start last"),
                                            QStringLiteral("2026-03-29 spring end first"),
                                            QStringLiteral("2026-03-29 spring start last"),
                                        }));
    // Row 1 is "autumn end". Its day starts at midnight in Berlin, still in summer time, which is
    // 22:00 UTC on 24 October.
    EXPECT_EQ(rig.page.feed()->data(rig.page.feed()->index(1), HistoryFeed::DayStartRole).toDateTime(),
              QDateTime(QDate(2026, 10, 25), QTime(0, 0), berlin));
}

// Records what the list's views are told, so that a change that would rebuild
// every row (losing their state and the scroll position) shows.
struct ModelLog {
    // The lambdas keep this and are connected without a receiver object, so destroying the log
    // does not disconnect them. The log must not be copied or moved, and the feed must not signal
    // after the log is gone.
    explicit ModelLog(HistoryFeed& feed)
    {
        QObject::connect(&feed, &QAbstractItemModel::modelReset,
                         [this] { events << QStringLiteral("reset"); });
        // The feed's own signal for a whole list swapped in place, logged apart from a model reset
        // because views can keep their rows through it.
        QObject::connect(&feed, &HistoryFeed::replaced, [this] { events << QStringLiteral("replaced"); });
        QObject::connect(&feed, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int a, int b) {
            events << QStringLiteral("insert %1-%2").arg(a).arg(b);
        });
        QObject::connect(&feed, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int a, int b) {
            events << QStringLiteral("remove %1-%2").arg(a).arg(b);
        });
        // A change limited to some roles names them: the delegates read only
        // those again.
        QObject::connect(&feed, &QAbstractItemModel::dataChanged,
                         [this, &feed](const QModelIndex& a, const QModelIndex& b, const QList<int>& roles) {
                             // A change without roles gives "change 3-3", meaning everything in
                             // the row may differ. With roles their names follow, as in "change
                             // 1-1 firstOfDay lastOfDay".
                             QString event = QStringLiteral("change %1-%2").arg(a.row()).arg(b.row());
                             for (const int role : roles)
                                 event += QLatin1Char(' ') + QString::fromUtf8(feed.roleNames().value(role));
                             events << event;
                         });
    }
    // Hands over the events and empties the log, so each check sees only what happened since the
    // last one.
    QStringList take() { return std::exchange(events, {}); }
    QStringList events;
};

TEST(HistoryFeedChanges, AreAppliedRowByRowById)
{
    HistoryRig rig;
    std::vector<TranscriptEntry> entries;
    // Stored from oldest to newest, so entries[4] is on row 0 and entries[0] on row 4. The copies
    // kept here give the ids for the changes below.
    for (int i = 0; i < 5; ++i)
        entries.push_back(rig.stored(QStringLiteral("entry %1").arg(i), noon.addSecs(60 * i)));
    HistoryFeed& feed = *rig.page.feed();
    ModelLog log(feed);

    // An hour past noon is still the same day. The new row takes over as first of the card, and
    // the old first row, now row 1, has to be told so.
    rig.stored(QStringLiteral("newest"), noon.addSecs(3600));
    EXPECT_EQ(log.take(),
              (QStringList{QStringLiteral("insert 0-0"), QStringLiteral("change 1-1 firstOfDay lastOfDay")}))
        << "the old first row is no longer the first of its day";

    // "newest" has pushed everything down by one, so entries[2] is on row 3. Its time is
    // unchanged, so it stays there and no neighbour is told anything.
    rig.history->update(entries[2].id(), QStringLiteral("edited"));
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("change 3-3")});

    rig.history->deleteEntry(entries[0].id());
    EXPECT_EQ(log.take(),
              (QStringList{QStringLiteral("remove 5-5"), QStringLiteral("change 4-4 firstOfDay lastOfDay")}))
        << "the new last row closes the card";

    rig.history->undoDelete();
    EXPECT_EQ(log.take(),
              (QStringList{QStringLiteral("insert 5-5"), QStringLiteral("change 4-4 firstOfDay lastOfDay")}));

    rig.history->flush();
    EXPECT_EQ(feed.count(), 6);
    EXPECT_EQ(feed.entryAt(0).text(), QStringLiteral("newest"));
}

// Each change is applied to the one row it concerns, wherever it is, both
// when the rows are every entry and when a search shows only the newest ones
// (the rows then no longer follow the entries' positions once one that does
// not match comes above them).
TEST(HistoryFeedChanges, ReachTheRowOfTheirEntryAnywhereInTheList)
{
    struct Step {
        const char* name;
        std::function<void(HistoryRig&)> change;
        QStringList events;
    };
    // The position is looked up when a step runs, not when the list of steps is built, so it
    // counts the entries as the earlier steps left them.
    const auto at = [](HistoryRig& rig, size_t position) { return rig.history->entries()[position].id(); };
    const auto texts = [](const HistoryRig& rig, const QString& query) {
        QStringList expected;
        for (const TranscriptEntry& entry : rig.history->entries()) {
            if (query.isEmpty() || pages::TextContainment::contains(entry.text(), query))
                expected << entry.text();
        }
        return expected;
    };
    // The steps share one rig and one log and depend on their order. The log starts after the
    // entries are stored and the search is done, so none of that shows up in the first step's
    // events.
    const auto check = [&](HistoryRig& rig, const QString& query, const std::vector<Step>& steps) {
        ModelLog log(*rig.page.feed());
        for (const Step& step : steps) {
            step.change(rig);
            EXPECT_EQ(log.take(), step.events) << step.name;
            EXPECT_EQ(rig.shownTexts(), texts(rig, query)) << step.name;
            EXPECT_EQ(dayEdgeFaults(*rig.page.feed()), QStringList()) << step.name;
        }
    };
    // One entry a day, so that no neighbour changes its day's edges.
    const auto day = [](int days) { return noon.addDays(-days); };

    // Entries lie on days 0, 2, 4, 6, 8 and 10 before noon, which leaves the odd days free for
    // additions. After "newest" on day -1, "middle" on day 5 comes below days -1, 0, 2 and 4,
    // hence row 4. There are then eight rows, so "oldest" becomes row 8.
    HistoryRig every;
    for (int i = 0; i < 6; ++i)
        every.stored(QStringLiteral("entry %1").arg(i), day(2 * i));
    check(every, QString(),
          {
              {"added at the top",
               [&](HistoryRig& rig) { rig.stored(QStringLiteral("newest"), day(-1)); },
               {QStringLiteral("insert 0-0")}},
              {"added in the middle",
               [&](HistoryRig& rig) { rig.stored(QStringLiteral("middle"), day(5)); },
               {QStringLiteral("insert 4-4")}},
              {"added at the bottom",
               [&](HistoryRig& rig) { rig.stored(QStringLiteral("oldest"), day(20)); },
               {QStringLiteral("insert 8-8")}},
              {"edited in the middle",
               [&](HistoryRig& rig) { rig.history->update(at(rig, 5), QStringLiteral("edited")); },
               {QStringLiteral("change 5-5")}},
              {"deleted in the middle",
               [&](HistoryRig& rig) { rig.history->deleteEntry(at(rig, 3)); },
               {QStringLiteral("remove 3-3")}},
              {"deleted at the bottom",
               [&](HistoryRig& rig) { rig.history->deleteEntry(at(rig, 7)); },
               {QStringLiteral("remove 7-7")}},
              {"brought back",
               [&](HistoryRig& rig) { rig.history->undoDelete(); },
               {QStringLiteral("insert 7-7")}},
          });

    // The three newest entries match, so rows and positions agree at first. Once "nope" is on top
    // they differ by one: the oldest match is at position 3 but on row 2. "match again" on day 1
    // goes between days 0 and 2, at position 2 and row 1.
    HistoryRig newest;
    for (int i = 0; i < 6; ++i)
        newest.stored(i < 3 ? QStringLiteral("match %1").arg(i) : QStringLiteral("other %1").arg(i),
                      day(2 * i));
    newest.search(QStringLiteral("match"));
    check(newest, QStringLiteral("match"),
          {
              {"a match edited",
               [&](HistoryRig& rig) { rig.history->update(at(rig, 1), QStringLiteral("match one")); },
               {QStringLiteral("change 1-1")}},
              {"added above the matches",
               [&](HistoryRig& rig) { rig.stored(QStringLiteral("nope"), day(-1)); },
               {}},
              {"the oldest match deleted",
               [&](HistoryRig& rig) { rig.history->deleteEntry(at(rig, 3)); },
               {QStringLiteral("remove 2-2")}},
              {"the newest match edited",
               [&](HistoryRig& rig) { rig.history->update(at(rig, 1), QStringLiteral("match zero")); },
               {QStringLiteral("change 0-0")}},
              {"a match added among them",
               [&](HistoryRig& rig) { rig.stored(QStringLiteral("match again"), day(1)); },
               {QStringLiteral("insert 1-1")}},
              {"a match edited not to match",
               [&](HistoryRig& rig) { rig.history->update(at(rig, 2), QStringLiteral("nothing")); },
               {QStringLiteral("remove 1-1")}},
          });
}

TEST(HistoryFeedChanges, SearchingNarrowsWithoutRebuildingSmallLists)
{
    HistoryRig rig;
    // The highest number is the newest, so "odd" gives 5, 3, 1.
    for (int i = 0; i < 6; ++i)
        rig.stored(i % 2 ? QStringLiteral("odd %1").arg(i) : QStringLiteral("even %1").arg(i),
                   noon.addSecs(60 * i));
    ModelLog log(*rig.page.feed());
    rig.search(QStringLiteral("odd"));
    EXPECT_EQ(rig.shownTexts(), (QStringList{"odd 5", "odd 3", "odd 1"}));
    EXPECT_FALSE(log.take().contains(QStringLiteral("reset")));
    rig.search(QString());
    EXPECT_EQ(rig.page.feed()->count(), 6);
    EXPECT_FALSE(log.take().contains(QStringLiteral("reset")));
}

TEST(HistoryFeedChanges, AWideSearchKeepsTheRowBeingEdited)
{
    HistoryRig rig;
    // A month of dictations, one of which mentions the train.
    for (int i = 0; i < 600; ++i)
        rig.stored(i == 300 ? QStringLiteral("the train leaves at six") : QStringLiteral("note %1").arg(i),
                   noon.addSecs(-3600 * i));
    // Twenty hours before noon, so on 13 March. It is a copy, as its id and text are needed
    // through all the searches below.
    const TranscriptEntry edited = rig.history->entries()[20];
    rig.page.perform(QStringLiteral("edit"), HistoryRig::key(edited));
    HistoryFeed& feed = *rig.page.feed();
    // A persistent index follows its row when others are inserted or removed around it, and
    // becomes invalid once the row itself is removed or the model is reset. That makes it the test
    // for whether the editor survived.
    const QPersistentModelIndex editedRow = feed.index(feed.rowOf(edited.id()));
    ModelLog log(feed);

    // The queries take the list from 600 rows to 2, back to 600, and then down to the edited row
    // alone.
    for (const QString& query : {QStringLiteral("train"), QString(), QStringLiteral("zebra")}) {
        rig.search(query);
        const QStringList events = log.take();
        EXPECT_FALSE(events.contains(QStringLiteral("reset"))) << query.toStdString();
        ASSERT_TRUE(editedRow.isValid()) << query.toStdString() << ": the editor's row was rebuilt";
        EXPECT_EQ(editedRow.row(), feed.rowOf(edited.id())) << query.toStdString();
        EXPECT_EQ(feed.data(editedRow, HistoryFeed::IdRole).toString(), HistoryRig::key(edited));
    }
    EXPECT_EQ(rig.shownTexts(), QStringList{edited.text()}) << "alone when nothing else matches";
    rig.search(QStringLiteral("train"));
    EXPECT_EQ(rig.shownTexts(), (QStringList{edited.text(), QStringLiteral("the train leaves at six")}));
    // The train entry is 300 hours before noon, on 2 March, so the two rows left are on different
    // days and each must both open and close its card.
    for (const QString& row : layout(feed))
        EXPECT_TRUE(row.endsWith(QStringLiteral(" first last"))) << row.toStdString() << ": a day of its own";
}

// Keeps every worker thread of the shared pool busy until letGo(), so that
// work started meanwhile waits.
class HeldWorkers {
public:
    // Starts one blocking task for each thread the pool may have. The pool should be idle at this
    // point, or some of these tasks would only queue and other work could still finish.
    HeldWorkers() : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i)
            QThreadPool::globalInstance()->start([this] { m_release.acquire(); });
    }
    ~HeldWorkers() { letGo(); }
    void letGo()
    {
        // The count is set to 0 as it is read, so the destructor can call this again after an
        // explicit call and release nothing more. Waiting for the pool keeps m_release alive until
        // the last task is through with it, and also lets work queued behind the tasks finish.
        m_release.release(std::exchange(m_count, 0));
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    int m_count;
    QSemaphore m_release;
};

// A search is worked out on a worker thread; whatever happens before its
// answer arrives, the feed shows only the answer to the newest question, in
// one swap.
TEST(HistoryFeedChanges, OnlyTheAnswerToTheNewestSearchIsApplied)
{
    struct Case {
        const char* name;
        // Done after "tea" is typed, before its answer can arrive.
        std::function<void(HistoryRig&, const TranscriptEntry& coffee)> meanwhile;
        QString firstShown;
        int count;
        // A new list is one swap of rows in place; the row being edited
        // stays, the others go and come around it.
        int swaps;
    };
    // Of the 600 entries, every third is tea: 200 tea and 400 coffee. One more matching dictation
    // makes 201, and so does the edited coffee row kept among the 200 teas. A count of 200 would
    // therefore be the answer to "tea" before the later event.
    const std::vector<Case> cases = {
        {"a newer keystroke",
         [](HistoryRig& rig, const TranscriptEntry&) { rig.page.setQuery(QStringLiteral("coffee")); },
         QStringLiteral("coffee 1"), 400, 1},
        {"a dictation that matches",
         [](HistoryRig& rig, const TranscriptEntry&) {
             rig.stored(QStringLiteral("tea at five"), noon.addSecs(60));
         },
         QStringLiteral("tea at five"), 201, 1},
        {"an edit begins",
         [](HistoryRig& rig, const TranscriptEntry& coffee) {
             // The edited row has to survive, so the list cannot be swapped as a whole: the other
             // rows are removed and inserted around it, and no swap is expected.
             rig.page.perform(QStringLiteral("edit"), HistoryRig::key(coffee));
         },
         QStringLiteral("tea 0"), 201, 0},
    };
    for (const Case& c : cases) {
        HistoryRig rig;
        for (int i = 0; i < 600; ++i)
            rig.stored((i % 3 ? QStringLiteral("coffee %1") : QStringLiteral("tea %1")).arg(i),
                       noon.addSecs(-600 * i));
        HistoryFeed& feed = *rig.page.feed();
        // Row 1 is "coffee 1", which does not match "tea". It stays in the list only if the edit
        // protects it.
        const TranscriptEntry coffee = feed.entryAt(1);
        const QPersistentModelIndex coffeeRow = feed.index(1);
        ModelLog log(feed);
        QList<int> counts;
        // Notes each count the feed announces, so that an outdated answer shown for a moment is
        // caught even though the final count is right.
        QObject::connect(&feed, &HistoryFeed::countChanged, [&] { counts << feed.count(); });

        {
            // The block ends the hold: the query and the later event both happen while no worker
            // is free, and leaving the scope lets the searches run.
            HeldWorkers held;
            rig.page.setQuery(QStringLiteral("tea"));
            EXPECT_TRUE(feed.updating()) << c.name;
            c.meanwhile(rig, coffee);
        }
        ASSERT_TRUE(rig.settle()) << c.name;
        EXPECT_EQ(feed.count(), c.count) << c.name;
        EXPECT_EQ(feed.entryAt(0).text(), c.firstShown) << c.name;
        EXPECT_FALSE(counts.contains(200)) << c.name << ": the answer to \"tea\" alone was shown";
        const QStringList events = log.take();
        EXPECT_EQ(events.count(QStringLiteral("replaced")), c.swaps) << c.name;
        EXPECT_FALSE(events.contains(QStringLiteral("reset")))
            << c.name << ": every row's delegate was rebuilt";
        if (c.swaps == 0) {
            EXPECT_TRUE(coffeeRow.isValid()) << c.name << ": the editor's row was rebuilt";
        }
    }
}

} // namespace
} // namespace olvarin::test
