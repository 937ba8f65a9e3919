/*
 * Drives a HistoryPage without a window and checks the ids, notices, labels and signals it gives
 * back. A test builds a fresh HistoryRig, puts entries in with stored(), which leaves the latest
 * entry alone, or dictate(), which also tells the page of an arrival, and then calls the page's
 * verbs. The rig's callbacks carry saves and deletions into a real history and dictionary and
 * record them. Page timers run on the rig's fake clock, so time passes through advance(), while
 * searches and focus need the event loop. Rigs use the same folder and a shared Localization, so
 * one must be gone before the next is made, as in the loops here.
 */
#include "HistoryRig.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace olvarin::test {
namespace {

using namespace std::chrono_literals;

// Kept in UTC, the rig's default zone, so that day titles and clock times come out the same on a
// machine in another zone. Entries are placed by offsets from it, which also settles their order
// in the feed.
const QDateTime noon(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc());

// An arrival is expanded and highlighted unless the search hides it or another entry is being
// edited. Scrolling asks for more: with a search set, the page stays where it is even when the new
// text matches.
TEST(HistoryArrival, ExpandsHighlightsAndScrollsOnlyWhenItShould)
{
    struct Case {
        const char* name;
        QString query;
        bool editing;
        bool expanded;
        bool scrolled;
    };
    const std::vector<Case> cases = {
        {"no search", {}, false, true, true},
        {"a search the new text matches", QStringLiteral("train"), false, true, false},
        {"a search the new text misses", QStringLiteral("boat"), false, false, false},
        {"another entry being edited", {}, true, false, false},
    };
    for (const Case& c : cases) {
        HistoryRig rig;
        // Stored rather than dictated, so it is no arrival itself. It gives the editing case an
        // entry to edit, and its text matches "train" but not "boat".
        const TranscriptEntry old = rig.stored(QStringLiteral("an older train"), noon.addSecs(-600));
        if (c.editing)
            rig.page.perform(QStringLiteral("edit"), HistoryRig::key(old));
        rig.search(c.query);
        // The spy is made after the search has settled, so its count covers the arrival alone and
        // not a scroll that the search might cause.
        QSignalSpy scrolled(&rig.page, &HistoryPage::scrollToTop);
        const TranscriptEntry fresh = rig.dictate(QStringLiteral("the train is late"), noon);
        // One expected value serves both ids because an arrival sets them together or not at all.
        // "the train is late" holds "train", so that case expects the key, while "boat" expects an
        // empty string.
        const QString expected = c.expanded ? HistoryRig::key(fresh) : QString();
        EXPECT_EQ(rig.page.expandedId(), expected) << c.name;
        EXPECT_EQ(rig.page.arrivedId(), expected) << c.name;
        EXPECT_EQ(scrolled.count(), c.scrolled ? 1 : 0) << c.name;
    }
}

// The second arrival comes at 1000 ms. At 2000 ms the first one's time is over, yet the second is
// only 1000 ms old and keeps its highlight; at 2400 ms it is 1400 ms old and has lost it. The
// highlight must therefore last longer than 1000 ms and at most 1400 ms.
TEST(HistoryArrival, HighlightStaysForItsTimeAndMovesToANewerArrival)
{
    HistoryRig rig;
    const TranscriptEntry first = rig.dictate(QStringLiteral("first"), noon);
    EXPECT_EQ(rig.page.arrivedId(), HistoryRig::key(first));
    rig.clock.advance(1000ms);
    const TranscriptEntry second = rig.dictate(QStringLiteral("second"), noon.addSecs(1));
    EXPECT_EQ(rig.page.arrivedId(), HistoryRig::key(second));
    rig.clock.advance(1000ms);
    EXPECT_EQ(rig.page.arrivedId(), HistoryRig::key(second))
        << "the first arrival's fade must not end the second";
    rig.clock.advance(400ms);
    EXPECT_EQ(rig.page.arrivedId(), QString());
}

// Deleting the latest entry makes the rig's remove callback pick the front of the history as the
// new latest, which the page treats as an arrival. With nothing left the latest becomes nullopt,
// and no highlight appears.
TEST(HistoryArrival, DeletingTheNewestArrivesAtTheNextAndNoneChangesNothing)
{
    HistoryRig rig;
    const TranscriptEntry older = rig.dictate(QStringLiteral("older"), noon.addSecs(-60));
    const TranscriptEntry newest = rig.dictate(QStringLiteral("newest"), noon);
    // Three seconds outlast the highlights of both dictations, so the highlight seen after the
    // deletion can only come from the deletion.
    rig.clock.advance(3s);
    rig.page.perform(QStringLiteral("remove"), HistoryRig::key(newest));
    EXPECT_EQ(rig.page.expandedId(), HistoryRig::key(older));
    EXPECT_EQ(rig.page.arrivedId(), HistoryRig::key(older));

    rig.clock.advance(3s);
    rig.page.perform(QStringLiteral("remove"), HistoryRig::key(older));
    EXPECT_EQ(rig.latest, std::nullopt);
    EXPECT_EQ(rig.page.arrivedId(), QString());
    EXPECT_EQ(rig.page.expandedId(), QString()) << "deleting clears the expanded entry";
}

// Undo expands the entry it brings back, except while another is being edited: then the editor
// stays open and nothing is expanded.
TEST(HistoryNotices, UndoBringsTheEntryBackExpandedUnlessEditing)
{
    for (const bool editing : {false, true}) {
        HistoryRig rig;
        const TranscriptEntry kept = rig.stored(QStringLiteral("kept"), noon);
        // Neither entry is dictated, so the rig has no latest entry until the undo. Its callback
        // then takes the front of the history as the latest and tells the page, and the returned
        // entry must still be the expanded one.
        const TranscriptEntry gone = rig.stored(QStringLiteral("gone"), noon.addSecs(-60));
        rig.page.perform(QStringLiteral("remove"), HistoryRig::key(gone));
        EXPECT_EQ(rig.page.deletedId(), HistoryRig::key(gone));
        if (editing)
            rig.page.perform(QStringLiteral("edit"), HistoryRig::key(kept));
        rig.page.undoDelete();
        EXPECT_EQ(rig.page.deletedId(), QString());
        EXPECT_EQ(rig.shownTexts(), (QStringList{"kept", "gone"}));
        EXPECT_EQ(rig.page.expandedId(), editing ? QString() : HistoryRig::key(gone)) << editing;
        EXPECT_EQ(rig.page.editingId(), editing ? HistoryRig::key(kept) : QString());
    }
}

// Dismissing a notice gives up the undo it offered but leaves its result standing: the deleted
// entry stays away and the learned word stays in the dictionary.
TEST(HistoryNotices, DismissForgetsWithoutUndoing)
{
    HistoryRig rig;
    const TranscriptEntry gone = rig.stored(QStringLiteral("gone"), noon);
    rig.page.perform(QStringLiteral("remove"), HistoryRig::key(gone));
    rig.page.dismissDeleted();
    EXPECT_EQ(rig.page.deletedId(), QString());
    // After the dismissal there is nothing to bring back, so this call must leave the history
    // empty.
    rig.page.undoDelete();
    EXPECT_TRUE(rig.shownTexts().isEmpty());

    // The rig's English word list holds "brain", "please" and "call" but not "brian", so replacing
    // that one word is a correction the dictionary can learn. The save reaches the dictionary
    // through the rig's update callback with learn set.
    const TranscriptEntry heard = rig.stored(QStringLiteral("please call Brain now"), noon);
    rig.page.perform(QStringLiteral("edit"), HistoryRig::key(heard));
    rig.page.setDraft(QStringLiteral("please call Brian now"));
    // Made before the save, so it hears the notice both appear and go: hence at least two signals
    // below.
    QSignalSpy learned(&rig.page, &HistoryPage::learnedChanged);
    rig.page.save(HistoryRig::key(heard));
    ASSERT_TRUE(rig.page.hasLearned());
    EXPECT_TRUE(rig.page.learnedText().contains(QStringLiteral("Brian")))
        << rig.page.learnedText().toStdString();
    // Counted after the learning, so that an equal count later shows the dismissal took no word
    // away.
    const int words = rig.dictionary->count();
    rig.page.dismissLearned();
    EXPECT_FALSE(rig.page.hasLearned());
    EXPECT_EQ(rig.dictionary->count(), words) << "dismiss keeps the word";
    EXPECT_GE(learned.count(), 2);
}

// The same correction as in the dismissal test, but undone. The count is taken after the save and
// must then fall; by how much is left open, since the test does not fix how many words one
// correction adds.
TEST(HistoryNotices, UndoLearnedRemovesTheWord)
{
    HistoryRig rig;
    const TranscriptEntry heard = rig.stored(QStringLiteral("please call Brain now"), noon);
    rig.page.perform(QStringLiteral("edit"), HistoryRig::key(heard));
    rig.page.setDraft(QStringLiteral("please call Brian now"));
    rig.page.save(HistoryRig::key(heard));
    ASSERT_TRUE(rig.page.hasLearned());
    const int words = rig.dictionary->count();
    rig.page.undoLearned();
    EXPECT_FALSE(rig.page.hasLearned());
    EXPECT_LT(rig.dictionary->count(), words);
}

// A is copied at 0 ms and B at 1500 ms. At 2500 ms A's two seconds have run out but B's check is
// only 1000 ms old and must stay; at 3500 ms B's own two seconds end. A timer of A's still running
// would clear B's check too early.
TEST(HistoryCopy, ButtonShowsItsCheckForTwoSecondsInOneRowAtATime)
{
    HistoryRig rig;
    const TranscriptEntry a = rig.stored(QStringLiteral("row A"), noon);
    const TranscriptEntry b = rig.stored(QStringLiteral("row B"), noon.addSecs(-60));
    rig.page.copy(HistoryRig::key(a));
    EXPECT_EQ(rig.clipboard.text(), QStringLiteral("row A"));
    EXPECT_EQ(rig.page.copiedId(), HistoryRig::key(a));
    rig.clock.advance(1500ms);
    rig.page.copy(HistoryRig::key(b));
    EXPECT_EQ(rig.page.copiedId(), HistoryRig::key(b)) << "A gives way at once";
    rig.clock.advance(1000ms);
    EXPECT_EQ(rig.page.copiedId(), HistoryRig::key(b)) << "A's reset must not end B's check";
    rig.clock.advance(1000ms);
    EXPECT_EQ(rig.page.copiedId(), QString());
}

// A refused clipboard leaves an error and no check. The next copy that succeeds clears the error
// whichever way it was asked for, as in the last case, where copying the original clears the
// button's failure.
TEST(HistoryCopy, FailuresShowANoticeThatAnyLaterSuccessClears)
{
    struct Case {
        const char* name;
        QString failing;
        QString error;
        QString succeeding;
    };
    const QString copyFailed = QStringLiteral("Couldn’t copy. Select the text and press Ctrl+C.");
    const std::vector<Case> cases = {
        {"button, then button", QStringLiteral("button"), copyFailed, QStringLiteral("button")},
        {"context menu, then context menu", QStringLiteral("copyText"), copyFailed,
         QStringLiteral("copyText")},
        {"original, then original", QStringLiteral("copyOriginal"),
         QStringLiteral("Couldn’t copy the original."), QStringLiteral("copyOriginal")},
        {"button, then original", QStringLiteral("button"), copyFailed, QStringLiteral("copyOriginal")},
    };
    for (const Case& c : cases) {
        HistoryRig rig;
        // The original differs from the text, so that the menu offers "copyOriginal" and the
        // action is carried out.
        const TranscriptEntry entry = rig.stored(QStringLiteral("polished"), noon, QStringLiteral("raw"));
        // "button" is this test's own word for copy(); other names are passed on as menu actions.
        // The two routes differ in that only copy() sets copiedId().
        const auto run = [&](const QString& how) {
            if (how == QLatin1String("button"))
                rig.page.copy(HistoryRig::key(entry));
            else
                rig.page.perform(how, HistoryRig::key(entry));
        };
        rig.clipboard.setRefusesText(true);
        run(c.failing);
        EXPECT_EQ(rig.page.copyError(), c.error) << c.name;
        EXPECT_EQ(rig.page.copiedId(), QString()) << c.name;
        rig.clipboard.setRefusesText(false);
        run(c.succeeding);
        EXPECT_EQ(rig.page.copyError(), QString()) << c.name;
        EXPECT_EQ(rig.page.copiedId(),
                  c.succeeding == QLatin1String("button") ? HistoryRig::key(entry) : QString())
            << c.name << ": only the button shows the check";
    }
}

// Flattens the page's menu into titles that can be compared as a list, with " (off)" after a
// disabled one, so that order, wording and enabled state are checked in one go.
QStringList menu(const HistoryPage& page, const TranscriptEntry& entry, bool withCopy)
{
    QStringList items;
    for (const QVariant& item : page.menuItems(HistoryRig::key(entry), withCopy)) {
        const QVariantMap map = item.toMap();
        items << map[QStringLiteral("title")].toString() +
                     (map[QStringLiteral("enabled")].toBool() ? "" : " (off)");
    }
    return items;
}

// An entry without an original and one whose original equals its text get no items about the
// original. While one entry is edited, other rows lose the items that would change them or their
// look, but copying stays possible.
TEST(HistoryMenu, OffersTheOriginalOnlyWhenItDiffersAndLocksWhileEditing)
{
    HistoryRig rig;
    const TranscriptEntry plain = rig.stored(QStringLiteral("plain"), noon);
    const TranscriptEntry same = rig.stored(QStringLiteral("same"), noon.addSecs(-1), QStringLiteral("same"));
    const TranscriptEntry raw =
        rig.stored(QStringLiteral("Polished."), noon.addSecs(-2), QStringLiteral("polished"));
    EXPECT_EQ(menu(rig.page, plain, false), QStringList{"Edit"});
    EXPECT_EQ(menu(rig.page, same, true), (QStringList{"Copy", "Edit"}));
    EXPECT_EQ(menu(rig.page, raw, false),
              (QStringList{"Edit", "View original", "Copy original", "Restore original"}));

    // Showing the original turns the item's title from "View original" to "Hide original" and
    // leaves the rest of the menu as it was.
    rig.page.perform(QStringLiteral("toggleOriginal"), HistoryRig::key(raw));
    EXPECT_EQ(rig.page.originalId(), HistoryRig::key(raw));
    EXPECT_EQ(menu(rig.page, raw, false),
              (QStringList{"Edit", "Hide original", "Copy original", "Restore original"}));

    rig.page.perform(QStringLiteral("edit"), HistoryRig::key(plain));
    EXPECT_EQ(menu(rig.page, raw, true), (QStringList{"Copy", "Edit (off)", "Hide original (off)",
                                                      "Copy original", "Restore original (off)"}));
    // Disabled items do nothing even when asked.
    rig.page.perform(QStringLiteral("edit"), HistoryRig::key(raw));
    rig.page.perform(QStringLiteral("restoreOriginal"), HistoryRig::key(raw));
    EXPECT_EQ(rig.page.editingId(), HistoryRig::key(plain));
    // The rig records every call of its update callback, so an empty list shows that the disabled
    // restore never reached the store.
    EXPECT_TRUE(rig.updates.empty());
}

// Restoring goes through the same update callback as a saved edit, but with learn false: putting
// the raw words back is no correction, so the dictionary is not asked to learn and no notice
// appears.
TEST(HistoryMenu, RestoreOriginalWritesItBackWithoutLearning)
{
    HistoryRig rig;
    const TranscriptEntry raw = rig.dictate(QStringLiteral("Polished."), noon, QStringLiteral("polished"));
    // The original is shown first, so that the empty originalId() below proves the restore closed
    // the comparison.
    rig.page.perform(QStringLiteral("toggleOriginal"), HistoryRig::key(raw));
    rig.page.perform(QStringLiteral("restoreOriginal"), HistoryRig::key(raw));
    ASSERT_EQ(rig.updates.size(), 1u);
    EXPECT_EQ(rig.updates[0].text, QStringLiteral("polished"));
    EXPECT_FALSE(rig.updates[0].learn);
    EXPECT_EQ(rig.page.originalId(), QString());
    EXPECT_EQ(rig.shownTexts(), QStringList{"polished"});
    EXPECT_FALSE(rig.page.hasLearned());
}

// Walks one entry through the ways out of the editor: a blank draft keeps it open, while cancel,
// an unchanged save, a changed save and a deletion close it. The steps share one rig, so the
// recorded updates must still be empty until the first real change.
TEST(HistoryEditing, SaveCancelAndDeleteEndTheEditor)
{
    HistoryRig rig;
    const TranscriptEntry entry = rig.stored(QStringLiteral("helo world"), noon);
    const QString key = HistoryRig::key(entry);

    rig.page.perform(QStringLiteral("edit"), key);
    EXPECT_EQ(rig.page.draft(), QStringLiteral("helo world"));
    // Not an empty string but spaces and a newline, which must count as blank all the same.
    rig.page.setDraft(QStringLiteral(" \n "));
    EXPECT_FALSE(rig.page.canSave());
    rig.page.save(key);
    EXPECT_EQ(rig.page.editingId(), key) << "a blank draft is not saved";

    rig.page.setDraft(QStringLiteral("changed"));
    rig.page.cancelEdit();
    EXPECT_EQ(rig.page.editingId(), QString());
    EXPECT_EQ(rig.page.draft(), QString());
    EXPECT_TRUE(rig.updates.empty());

    rig.page.perform(QStringLiteral("edit"), key);
    rig.page.save(key);
    EXPECT_TRUE(rig.updates.empty()) << "an unchanged draft is no correction";
    EXPECT_EQ(rig.page.editingId(), QString());

    rig.page.perform(QStringLiteral("edit"), key);
    // The trailing newline must reach the store, so the blank check above may not trim the text
    // that is saved.
    rig.page.setDraft(QStringLiteral("hello world\n"));
    rig.page.save(key);
    ASSERT_EQ(rig.updates.size(), 1u);
    EXPECT_EQ(rig.updates[0].text, QStringLiteral("hello world\n")) << "saved as typed";
    EXPECT_TRUE(rig.updates[0].learn);
    EXPECT_EQ(rig.page.editingId(), QString());
    EXPECT_EQ(rig.page.draft(), QString());

    rig.page.perform(QStringLiteral("edit"), key);
    rig.page.perform(QStringLiteral("toggleOriginal"), key);
    rig.page.perform(QStringLiteral("remove"), key);
    // The rig notes the editing state and the draft inside its remove callback, before it deletes
    // the entry. Reading them after perform() would not show whether the editor closed first.
    ASSERT_EQ(rig.removedWhileEditing.size(), 1u);
    EXPECT_FALSE(rig.removedWhileEditing[0]) << "the editor closes before the entry leaves";
    EXPECT_EQ(rig.removedWithDraft[0], QString());
    EXPECT_TRUE(rig.shownTexts().isEmpty());
}

TEST(HistoryEditing, RowsHearOfTheirPresentationChangeBeforeIt)
{
    // A row notes the height it leaves from when it hears this, so the
    // signal must come before the state moves and name every row involved.
    HistoryRig rig;
    // Both entries have an original that differs from their text; otherwise "toggleOriginal" would
    // not be on offer and the first two steps would send nothing.
    const TranscriptEntry a = rig.stored(QStringLiteral("first"), noon, QStringLiteral("first raw"));
    const TranscriptEntry b =
        rig.stored(QStringLiteral("second"), noon.addSecs(-1), QStringLiteral("second raw"));
    const QString keyA = HistoryRig::key(a);
    const QString keyB = HistoryRig::key(b);
    QStringList heard;
    QString comparingWhenHeard;
    // Keeps the ids of the last signal and reads originalId() while the signal is being delivered,
    // the one moment that tells the old state from the new.
    QObject::connect(&rig.page, &HistoryPage::presentationChanging, [&](const QStringList& ids) {
        heard = ids;
        comparingWhenHeard = rig.page.originalId();
    });
    struct Step {
        const char* name;
        std::function<void()> act;
        QStringList ids;
    };
    // The steps build on each other and cannot be reordered. Comparing B while A is compared
    // closes A, so both rows are named; hiding then names B alone, and cancelling names the row
    // whose edit the step before it began.
    const Step steps[] = {
        {"compare a", [&] { rig.page.perform(QStringLiteral("toggleOriginal"), keyA); }, {keyA}},
        {"compare b instead",
         [&] { rig.page.perform(QStringLiteral("toggleOriginal"), keyB); },
         {keyB, keyA}},
        {"hide", [&] { rig.page.hideOriginal(); }, {keyB}},
        {"expand a", [&] { rig.page.toggleExpanded(keyA); }, {keyA}},
        {"edit b", [&] { rig.page.perform(QStringLiteral("edit"), keyB); }, {keyB}},
        {"cancel", [&] { rig.page.cancelEdit(); }, {keyB}},
    };
    for (const Step& step : steps) {
        heard.clear();
        const QString comparingBefore = rig.page.originalId();
        step.act();
        // Both lists are sorted because the order of the ids carries no meaning: {B, A} and {A, B}
        // name the same rows.
        QStringList sorted = heard;
        QStringList expected = step.ids;
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected) << step.name;
        // In "compare b instead" the value heard must still be A's key, because that is what was
        // being compared before the step.
        EXPECT_EQ(comparingWhenHeard, comparingBefore) << step.name << ": heard before the change";
    }
    heard.clear();
    rig.page.copy(keyA);
    EXPECT_TRUE(heard.isEmpty()) << "copying changes no presentation";
}

// Deleting an entry does not end its copied check, so an undo within the two seconds shows the row
// with the check still on. The time runs on from the copy and is not started again by the undo.
TEST(HistoryEditing, DeleteLeavesTheCopiedCheckForTheUndo)
{
    HistoryRig rig;
    const TranscriptEntry entry = rig.stored(QStringLiteral("copied then deleted"), noon);
    rig.page.copy(HistoryRig::key(entry));
    rig.page.perform(QStringLiteral("remove"), HistoryRig::key(entry));
    rig.page.undoDelete();
    EXPECT_EQ(rig.page.copiedId(), HistoryRig::key(entry));
    rig.clock.advance(2s);
    EXPECT_EQ(rig.page.copiedId(), QString());
}

TEST(HistoryTimes, DurationsCountWholeSecondsOrAreLeftOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<std::optional<double>, std::optional<qint64>>> cases = {
        {std::nullopt, std::nullopt},
        {0.0, 1},
        {0.4, 1},
        {2.5, 3},
        {90.0, 90},
        {nan, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
        {1e300, std::nullopt},
        {9.3e18, std::nullopt},
    };
    for (const auto& [duration, seconds] : cases)
        EXPECT_EQ(HistoryPage::wholeSeconds(duration), seconds) << (duration ? *duration : -1.0);
}

// The 2.5 seconds appear as 3, as wholeSeconds() rounds them, and a NaN duration drops the whole "
// · " part. The same rig then switches language, so the labels must be made from the current
// language when they are asked for and not kept from before.
TEST(HistoryTimes, TooltipAndMenuLabelFollowTheInterfaceLanguage)
{
    HistoryRig rig;
    const TranscriptEntry timed = rig.stored(
        QStringLiteral("timed"), QDateTime(QDate(2026, 3, 14), QTime(15, 4, 5), QTimeZone::utc()), {}, 2.5);
    const TranscriptEntry untimed = rig.stored(QStringLiteral("untimed"), noon, {}, std::nan(""));
    const QString english = rig.page.detail(HistoryRig::key(timed));
    EXPECT_TRUE(english.startsWith(QStringLiteral("Saturday, March 14, 2026"))) << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("3:04:05"))) << english.toStdString();
    EXPECT_TRUE(english.endsWith(QStringLiteral(" · 3 sec"))) << english.toStdString();
    EXPECT_FALSE(rig.page.detail(HistoryRig::key(untimed)).contains(QStringLiteral(" · ")));
    EXPECT_TRUE(rig.page.moreLabel(HistoryRig::key(timed)).startsWith(QStringLiteral("More · Mar 14, 2026")))
        << rig.page.moreLabel(HistoryRig::key(timed)).toStdString();

    rig.localization.setLanguage(AppLanguage::burmese);
    const QString burmese = rig.page.detail(HistoryRig::key(timed));
    EXPECT_TRUE(burmese.endsWith(QStringLiteral(" · ၃ စက္ကန့်"))) << burmese.toStdString();
    EXPECT_TRUE(burmese.contains(QStringLiteral("၂၀၂၆")))
        << "Myanmar digits in the date: " << burmese.toStdString();
    EXPECT_TRUE(rig.page.moreLabel(HistoryRig::key(timed)).startsWith(QStringLiteral("ပိုများ · ")));
}

// The clock goes from 23:59 on Saturday the 14th to 00:01 on the 15th. The 14th turns from Today
// into Yesterday, and the day stamp changes once to have the headings read again. Before midnight,
// two days back is Thursday the 12th.
TEST(HistoryTimes, DayTitlesAreRelativeAndFollowMidnight)
{
    HistoryRig rig;
    rig.clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(23, 59), QTimeZone::utc()));
    const QDateTime today(QDate(2026, 3, 14), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(rig.page.dayTitle(today), QStringLiteral("Today"));
    EXPECT_EQ(rig.page.dayTitle(today.addDays(-1)), QStringLiteral("Yesterday"));
    EXPECT_EQ(rig.page.dayTitle(today.addDays(-2)), QStringLiteral("Thursday"));
    QSignalSpy stamp(&rig.page, &HistoryPage::dayStampChanged);
    rig.clock.advance(2min);
    EXPECT_EQ(stamp.count(), 1) << "headings are read again at midnight";
    EXPECT_EQ(rig.page.dayTitle(today), QStringLiteral("Yesterday"));
    rig.localization.setLanguage(AppLanguage::burmese);
    EXPECT_EQ(rig.page.dayTitle(today.addDays(1)), QStringLiteral("ဒီနေ့"));
}

// The request only schedules the focus, which comes when the event loop runs; qWaitFor() runs it
// here. Being told that History is the page keeps the focus, and leaving the page drops it.
TEST(HistorySearchFocus, ComesOnTheNextTurnAndLeavesWithThePage)
{
    HistoryRig rig;
    QSignalSpy focus(&rig.page, &HistoryPage::focusSearchField);
    rig.page.searchRequested();
    EXPECT_FALSE(rig.page.searchFocused()) << "not within the request itself";
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.page.searchFocused(); }, 1000));
    EXPECT_EQ(focus.count(), 1);
    rig.page.pageChanged(true);
    EXPECT_TRUE(rig.page.searchFocused());
    rig.page.pageChanged(false);
    EXPECT_FALSE(rig.page.searchFocused());
}

} // namespace
} // namespace olvarin::test
