/*
 * Exercises TranscriptHistory against real files in a temporary folder: how it loads, merges,
 * orders, announces and saves its entries. The usual path is to place some bytes at the store's
 * path, open a store, change it, call flush() so that pending writes are finished, then compare
 * the file or open a second store on the same path to see what was really saved. Fixtures build on
 * each other: the first opens stores that read at once, later ones add byte-exact archives,
 * reading in the background, and a store that lets its entries go and reads them again. Background
 * results reach the store through the event loop, so tests decide when a load completes by turning
 * the loop or not.
 */
#include "stores/TranscriptHistory.h"

#include "StoreTestSupport.h"
#include "support/DamagedFiles.h"
#include "support/FakeClock.h"

#include "core/BoundedFile.h"
#include "core/Uuid.h"
#include "stores/VersionedArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace olvarin;

namespace {

// The parse result is dereferenced without a check, so text must be a well-formed UUID literal;
// deliberately malformed ids appear only inside file contents, never here.
QUuid id(const char* text)
{
    return *parseUuid(QString::fromLatin1(text));
}

// Builds an entry with no duration, original text or formatting note. createdAt is in seconds, and
// most tests pass small numbers such as 10 or 200 because only their order matters.
TranscriptEntry entry(const char* uuid, double createdAt, const QString& text)
{
    return TranscriptEntry{id(uuid),    ReferenceDate{createdAt}, text, std::nullopt, std::nullopt,
                           std::nullopt};
}

// Keeps the order of the entries, so comparing the result checks the sorting as well as the
// membership.
std::vector<QUuid> idsOf(const std::vector<TranscriptEntry>& entries)
{
    std::vector<QUuid> ids;
    for (const auto& e : entries)
        ids.push_back(e.id());
    return ids;
}

// The three ids differ only in their last digit and sort A, B, C as text. That matters only
// between entries with equal times; otherwise the newer entry comes first.
constexpr const char* idA = "0A1B2C3D-0000-4000-8000-00000000000A";
constexpr const char* idB = "0A1B2C3D-0000-4000-8000-00000000000B";
constexpr const char* idC = "0A1B2C3D-0000-4000-8000-00000000000C";

// Burmese "Mingalaba" (hello), written as code points.
const QString burmeseHello = QStringLiteral(u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B");

// GoogleTest builds a new fixture for each test, so the folder and clock are not shared between
// tests. A test that loops over cases does share them and has to clear the path itself.
class TranscriptHistoryTest : public ::testing::Test {
protected:
    // The Olvarin subfolder is not created here. Tests use that to see the store start without it,
    // or to put a plain file in its place so that saving must fail.
    QString path() const { return m_folder.path() + QStringLiteral("/Olvarin/history.json"); }
    std::unique_ptr<TranscriptHistory> open()
    {
        // Every call gives an independent store on the same path, so opening a second one shows
        // what is on disk and not what the first holds in memory. UTC keeps day boundaries
        // independent of the machine's time zone.
        return std::make_unique<TranscriptHistory>(path(), m_clock, QTimeZone::utc());
    }

    QTemporaryDir m_folder;
    test::FakeClock m_clock;
};

// The exact bytes the store must write: newest entry first (787654321.125 before 787600000),
// slashes escaped, absent optional members left out as in the second entry, non-ASCII text as
// plain UTF-8 and no newline at the end.
const QByteArray goldenFile =
    QByteArray(
        R"({"version":1,"entries":[)"
        R"({"id":"0A1B2C3D-0000-4000-8000-00000000000B","createdAt":787654321.125,"text":"Send it to a\/b \"now\"",)"
        R"("duration":3.5,"originalText":"send it to a\/b now","formattingNote":"Kept the original."},)"
        R"({"id":"0A1B2C3D-0000-4000-8000-00000000000A","createdAt":787600000,"text":")") +
    burmeseHello.toUtf8() + R"("}]})";

// The same two entries as in goldenFile and in the same order. Tests rely on the positions: index
// 0 is B, the newer one with all optional members, and index 1 is A.
std::vector<TranscriptEntry> goldenEntries()
{
    const TranscriptEntry b{
        id(idB), ReferenceDate{787654321.125},         QStringLiteral("Send it to a/b \"now\""),
        3.5,     QStringLiteral("send it to a/b now"), QStringLiteral("Kept the original.")};
    return {b, entry(idA, 787600000, burmeseHello)};
}

} // namespace

// A missing file is a normal first start, not a load failure. Opening must leave the disk alone,
// and the file appears only once a change has been saved.
TEST_F(TranscriptHistoryTest, MissingFileStartsEmptyAndWritesNothingUntilTheFirstChange)
{
    auto history = open();
    EXPECT_TRUE(history->entries().empty());
    EXPECT_TRUE(history->error().isEmpty());
    EXPECT_FALSE(history->unreadableFile());
    EXPECT_FALSE(QFileInfo::exists(path()));

    history->add(entry(idA, 100, QStringLiteral("first")));
    history->flush();
    EXPECT_TRUE(QFileInfo::exists(path()));
    // Only the owner may read or write the saved file.
    EXPECT_EQ(test::fileMode(path()), mode_t(0600));
}

TEST_F(TranscriptHistoryTest, WritesTheGoldenFileAndReadsItBackUnchanged)
{
    {
        // The older entry is added first, so the newest-first order in the file has to come from
        // the store's sorting. The end of the block destroys the store, which must save without an
        // explicit flush().
        auto history = open();
        history->add(goldenEntries()[1]);
        history->add(goldenEntries()[0]);
    }
    EXPECT_EQ(test::fileBytes(path()), goldenFile);

    auto second = open();
    EXPECT_EQ(second->entries(), goldenEntries());
    second->retry(); // readable: saves again
    second->flush();
    EXPECT_EQ(test::fileBytes(path()), goldenFile);
    EXPECT_TRUE(second->error().isEmpty());
}

// Reading is more lenient than writing. Ids may be in lower case, members in any order, slashes
// unescaped, optional members null, and unknown members present at either level, yet the entries
// must equal the golden ones.
TEST_F(TranscriptHistoryTest, ReadsLowerCaseIdsAnyMemberOrderNullsAndUnknownMembers)
{
    test::writeBytes(
        path(),
        QByteArray(R"({"entries":[)"
                   R"({"text":"Send it to a\/b \"now\"","createdAt":787654321.125,)"
                   R"("formattingNote":"Kept the original.","duration":3.5,"extra":[1,2],)"
                   R"("originalText":"send it to a/b now","id":"0a1b2c3d-0000-4000-8000-00000000000b"},)"
                   R"({"id":"0a1b2c3d-0000-4000-8000-00000000000a","createdAt":787600000,"text":")") +
            burmeseHello.toUtf8() +
            R"(","duration":null,"originalText":null,"formattingNote":null}],"version":1,"more":{}})");
    auto history = open();
    EXPECT_TRUE(history->error().isEmpty());
    EXPECT_EQ(history->entries(), goldenEntries());
    // On a file that was read without error, retry() saves again. This rewrites the loosely
    // formatted input in the golden form, with upper-case ids and without the nulls and unknown
    // members.
    history->retry();
    history->flush();
    EXPECT_EQ(test::fileBytes(path()), goldenFile);
}

// One faulty entry makes the whole file unreadable; the store does not load the rest. From then on
// changes live in memory only, until retry() manages to read the file and merges them over its
// contents.
TEST_F(TranscriptHistoryTest, UnreadableFileIsNeverOverwrittenAndRetryMergesOnceItReads)
{
    // Each input breaks one rule. The first stops inside the array, the bad id lacks its hyphens,
    // and in the invalid UTF-8 the byte C3 announces a second byte of the character that 28 cannot
    // be. An existing but empty file counts as unreadable, unlike a missing one.
    const std::pair<const char*, QByteArray> cases[] = {
        {"not JSON", "{\"version\":1,\"entries\":["},
        {"version 2", R"({"version":2,"entries":[]})"},
        {"version as text", R"({"version":"1","entries":[]})"},
        {"text of the wrong type",
         R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000C","createdAt":1,"text":5}]})"},
        {"createdAt as text",
         R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000C","createdAt":"1","text":"x"}]})"},
        {"missing text",
         R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000C","createdAt":1}]})"},
        {"bad id",
         R"({"version":1,"entries":[{"id":"0A1B2C3D00004000800000000000000C","createdAt":1,"text":"x"}]})"},
        {"missing entries", R"({"version":1})"},
        {"invalid UTF-8",
         QByteArray(
             R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000C","createdAt":1,"text":"a)") +
             "\xC3\x28" + R"("}]})"},
        {"empty file", ""},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The previous case ended with a valid merged file at this path, which has to go before
        // the next bytes are placed.
        QFile::remove(path());
        test::writeBytes(path(), bytes);

        auto history = open();
        EXPECT_TRUE(history->unreadableFile());
        EXPECT_EQ(history->error(), TranscriptHistory::loadFailedMessage);

        // Adding, deleting and undoing keep working in memory while the file is unreadable. Each
        // of them would normally cause a save, so the flush() below must find nothing that it may
        // write.
        history->add(entry(idA, 200, QStringLiteral("kept in memory")));
        history->deleteEntry(id(idA));
        history->undoDelete();
        EXPECT_EQ(idsOf(history->entries()), std::vector{id(idA)});
        history->flush();
        EXPECT_EQ(test::fileBytes(path()), bytes);

        history->retry(); // still unreadable
        EXPECT_EQ(test::fileBytes(path()), bytes);
        EXPECT_EQ(history->error(), TranscriptHistory::loadFailedMessage);

        test::writeBytes(
            path(),
            R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000C","createdAt":300,"text":"from file"}]})");
        // The file now reads, so its entry C (300) is merged with A (200) from memory, giving C,
        // A. Only after this may the store write to the path again.
        history->retry();
        history->flush();
        EXPECT_FALSE(history->unreadableFile());
        EXPECT_TRUE(history->error().isEmpty());
        EXPECT_EQ(idsOf(history->entries()), (std::vector{id(idC), id(idA)}));
        // A fresh store proves that the merged list was saved and not just shown.
        EXPECT_EQ(idsOf(open()->entries()), (std::vector{id(idC), id(idA)}));
    }
}

TEST_F(TranscriptHistoryTest, FolderInPlaceOfTheFileIsUnreadable)
{
    // Creates a directory named history.json, so the path exists but cannot be read as a file.
    QDir().mkpath(path());
    auto history = open();
    EXPECT_TRUE(history->unreadableFile());
    history->add(entry(idA, 1, QStringLiteral("x")));
    history->flush();
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// Goes through the kinds of damage the support code supplies. The store must report a load failure
// and leave what stands at the path as it was, even after an entry is added.
TEST_F(TranscriptHistoryTest, DamagedFileIsRefusedWithoutBlockingAndLeftAlone)
{
    for (const auto& [name, damage] : test::damagedFiles()) {
        SCOPED_TRACE(name);
        // A kind of damage that could not be put in place is skipped and does not fail the test.
        if (!test::placeDamage(path(), damage, fileLimits::store + 1))
            continue;
        const QString before = test::describeEntry(path());
        auto history = open();
        EXPECT_TRUE(history->unreadableFile());
        EXPECT_EQ(history->error(), TranscriptHistory::loadFailedMessage);
        history->add(entry(idA, 1, QStringLiteral("x")));
        EXPECT_EQ(test::describeEntry(path()), before);
    }
}

// Two rules meet here. Within the file, the later of two entries with one id wins, even if the ids
// differ in letter case; between file and memory, the entry in memory wins.
TEST_F(TranscriptHistoryTest, MergeOnLoadKeepsTheLaterDuplicateOfTheFileAndTheEntryInMemory)
{
    // An unsupported version makes the file unreadable, which lets B exist in memory before the
    // file that also contains B is read.
    test::writeBytes(path(), "{\"version\":2}");
    auto history = open();
    ASSERT_TRUE(history->unreadableFile());
    history->add(entry(idB, 50, QStringLiteral("B in memory")));

    test::writeBytes(path(),
                     R"({"version":1,"entries":[)"
                     R"({"id":"0A1B2C3D-0000-4000-8000-00000000000A","createdAt":10,"text":"A first"},)"
                     R"({"id":"0A1B2C3D-0000-4000-8000-00000000000B","createdAt":50,"text":"B on disk"},)"
                     R"({"id":"0a1b2c3d-0000-4000-8000-00000000000a","createdAt":20,"text":"A second"}]})");
    // From the file, "A second" (20) replaces "A first" (10), and "B on disk" gives way to "B in
    // memory" (50). Two entries remain, B before A because it is newer.
    history->retry();
    history->flush();
    ASSERT_EQ(history->entries().size(), 2u);
    EXPECT_EQ(history->entries()[0].text(), QStringLiteral("B in memory"));
    EXPECT_EQ(history->entries()[1].text(), QStringLiteral("A second"));
    EXPECT_EQ(open()->entries(), history->entries());
}

// Later means further down in the array, not newer: the winning entry has createdAt 5 and the one
// it replaces has 10.
TEST_F(TranscriptHistoryTest, DuplicateIdsInTheFileYieldTheLaterOne)
{
    test::writeBytes(path(),
                     R"({"version":1,"entries":[)"
                     R"({"id":"0A1B2C3D-0000-4000-8000-00000000000A","createdAt":10,"text":"earlier"},)"
                     R"({"id":"0A1B2C3D-0000-4000-8000-00000000000A","createdAt":5,"text":"later"}]})");
    auto history = open();
    ASSERT_EQ(history->entries().size(), 1u);
    EXPECT_EQ(history->entries()[0].text(), QStringLiteral("later"));
}

// Sorting is by time, newest first, and then by id text ascending. Here 200 comes first, the three
// entries at 100 follow as 9, A, F, and 50 comes last, whatever the order of adding.
TEST_F(TranscriptHistoryTest, NewestFirstAndEqualInstantsByIdText)
{
    auto history = open();
    // Upper-case hexadecimal order: digits before letters.
    history->add(entry("F0000000-0000-4000-8000-000000000000", 100, QStringLiteral("f")));
    history->add(entry("A0000000-0000-4000-8000-000000000000", 100, QStringLiteral("a")));
    history->add(entry("10000000-0000-4000-8000-000000000000", 50, QStringLiteral("old")));
    history->add(entry("90000000-0000-4000-8000-000000000000", 100, QStringLiteral("9")));
    history->add(entry("00000000-0000-4000-8000-00000000000F", 200, QStringLiteral("new")));
    std::vector<QString> texts;
    for (const auto& e : history->entries())
        texts.push_back(e.text());
    EXPECT_EQ(texts, (std::vector<QString>{"new", "9", "a", "f", "old"}));
}

// An update that changes nothing must also stay silent: blank text or an unknown id gives neither
// a signal nor a different file.
TEST_F(TranscriptHistoryTest, UpdateKeepsTheTextAsPassedAndIgnoresBlankTextAndUnknownIds)
{
    auto history = open();
    const TranscriptEntry original{id(idA), ReferenceDate{10}, QStringLiteral("helo"), std::nullopt,
                                   QStringLiteral("helo")};
    history->add(original);
    history->flush();
    const QByteArray before = test::fileBytes(path());
    // Attached after the first add, so the counts below cover the updates alone.
    QSignalSpy changes(history.get(), &TranscriptHistory::entriesChanged);

    // Blank covers more than ASCII spaces: the text includes a no-break space and a Unicode line
    // separator.
    history->update(id(idA), QStringLiteral(" \n\t\u00A0\u2028 "));
    history->update(id(idB), QStringLiteral("other"));
    EXPECT_EQ(changes.count(), 0);
    history->flush();
    EXPECT_EQ(test::fileBytes(path()), before);

    // Surrounding whitespace decides only whether a text is blank; it is not trimmed from a text
    // that is kept. The original text stays as it was, so it still shows what preceded the edit.
    history->update(id(idA), QStringLiteral("  hello \n"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(history->entries()[0].text(), QStringLiteral("  hello \n"));
    EXPECT_EQ(history->entries()[0].originalText(), QStringLiteral("helo"));
    history->flush();
    EXPECT_EQ(open()->entries()[0].text(), QStringLiteral("  hello \n"));
}

// There is room for one deleted entry. Deleting B after A replaces A, which can then no longer be
// brought back, while deleting an unknown id leaves the kept entry in place.
TEST_F(TranscriptHistoryTest, DeleteKeepsOnlyTheLastDeletionForUndo)
{
    auto history = open();
    history->add(entry(idA, 10, QStringLiteral("a")));
    history->add(entry(idB, 20, QStringLiteral("b")));
    history->add(entry(idC, 30, QStringLiteral("c")));

    history->deleteEntry(id(idA));
    history->deleteEntry(id(idB));
    history->deleteEntry(id("0A1B2C3D-0000-4000-8000-0000000000FF")); // unknown: keeps B
    ASSERT_TRUE(history->deletedEntry());
    EXPECT_EQ(history->deletedEntry()->id(), id(idB));
    history->flush();
    EXPECT_EQ(idsOf(open()->entries()), std::vector{id(idC)});

    // B returns to its sorted place behind C, and the slot is emptied, so a second undo has
    // nothing to act on.
    history->undoDelete();
    EXPECT_FALSE(history->deletedEntry());
    EXPECT_EQ(idsOf(history->entries()), (std::vector{id(idC), id(idB)}));
    history->flush();
    EXPECT_EQ(idsOf(open()->entries()), (std::vector{id(idC), id(idB)}));

    const QByteArray before = test::fileBytes(path());
    history->undoDelete(); // nothing left to undo
    history->flush();
    EXPECT_EQ(test::fileBytes(path()), before);
}

// The entry that came back under the same id wins over the deleted one. Undo then only empties its
// slot, without adding a duplicate or restoring the old text.
TEST_F(TranscriptHistoryTest, UndoAfterTheSameIdCameBackAddsNothingButStillSaves)
{
    auto history = open();
    history->add(entry(idA, 10, QStringLiteral("a")));
    history->deleteEntry(id(idA));
    history->add(entry(idA, 10, QStringLiteral("a again")));
    history->flush();
    // With the file gone, its reappearance after flush() can only come from a save caused by
    // undoDelete().
    QFile::remove(path());

    history->undoDelete();
    history->flush();
    EXPECT_FALSE(history->deletedEntry());
    ASSERT_EQ(history->entries().size(), 1u);
    EXPECT_EQ(history->entries()[0].text(), QStringLiteral("a again"));
    EXPECT_TRUE(QFileInfo::exists(path()));
}

// Each change says which entry it was and where, so that a list shown from
// the store can move just that entry; several at once say nothing precise.
TEST_F(TranscriptHistoryTest, EachChangeSaysWhichEntryAndWhere)
{
    using Kind = HistoryChange::Kind;
    struct Case {
        const char* name;
        std::function<void(TranscriptHistory&)> change;
        Kind kind;
        const char* id;
        // For an added or edited entry this is its index after the change; for a removed one it is
        // the index it had before. In the list C (30), B (20), A (10), adding D at 25 gives 1, and
        // removing A gives 2.
        size_t position;
    };
    // Being constexpr, it can be used in the lambdas below without a capture.
    constexpr const char* idD = "0A1B2C3D-0000-4000-8000-00000000000D";
    const std::vector<Case> cases = {
        {"added in the middle", [](TranscriptHistory& h) { h.add(entry(idD, 25, QStringLiteral("d"))); },
         Kind::added, idD, 1},
        {"added as the newest", [](TranscriptHistory& h) { h.add(entry(idD, 40, QStringLiteral("d"))); },
         Kind::added, idD, 0},
        {"edited", [](TranscriptHistory& h) { h.update(id(idB), QStringLiteral("b edited")); }, Kind::edited,
         idB, 1},
        {"removed", [](TranscriptHistory& h) { h.deleteEntry(id(idA)); }, Kind::removed, idA, 2},
        {"brought back",
         [](TranscriptHistory& h) {
             {
                 // Silences the deletion that prepares this case, so that only the undo is
                 // recorded. The inner block ends the silence before undoDelete() runs.
                 const QSignalBlocker quiet(h);
                 h.deleteEntry(id(idB));
             }
             h.undoDelete();
         },
         Kind::added, idB, 1},
    };
    for (const Case& c : cases) {
        QFile::remove(path());
        auto history = open();
        history->add(entry(idA, 10, QStringLiteral("a")));
        history->add(entry(idB, 20, QStringLiteral("b")));
        history->add(entry(idC, 30, QStringLiteral("c")));
        std::vector<HistoryChange> changes;
        QObject::connect(history.get(), &TranscriptHistory::changed,
                         [&](const HistoryChange& change) { changes.push_back(change); });
        QSignalSpy entriesChanged(history.get(), &TranscriptHistory::entriesChanged);
        c.change(*history);
        // One change must give exactly one detailed signal and one general entriesChanged, so a
        // view listening to either does not update twice.
        ASSERT_EQ(changes.size(), 1u) << c.name;
        EXPECT_EQ(entriesChanged.count(), 1) << c.name;
        EXPECT_EQ(changes[0].kind, c.kind) << c.name;
        EXPECT_EQ(changes[0].id, id(c.id)) << c.name;
        EXPECT_EQ(changes[0].position, c.position) << c.name;
        // A removed entry is no longer in the list, and its old position may lie past the end: A
        // was at 2, and only two entries are left.
        if (c.kind != Kind::removed) {
            EXPECT_TRUE(history->entries()[c.position].hasId(id(c.id))) << c.name;
        }
        history->flush();
    }
}

TEST_F(TranscriptHistoryTest, SaveFailureKeepsEntriesAndRetrySavesOnceTheFolderIsWritable)
{
    // A file where the folder should be: the folder cannot be created, even by root.
    const QString blocker = m_folder.path() + QStringLiteral("/Olvarin");
    // The store needs a folder at this path, so every save fails until the file is removed.
    test::writeBytes(blocker, "not a folder");
    auto history = open();
    // With a file where the folder should be, the history counts as missing and not as unreadable,
    // so opening reports nothing and the store may try to save.
    EXPECT_TRUE(history->error().isEmpty());

    history->add(entry(idA, 10, QStringLiteral("a")));
    history->flush();
    EXPECT_EQ(history->error(), TranscriptHistory::saveFailedMessage);
    // Failing to save is kept apart from failing to read. The store still holds the complete
    // history, so retry() only has to write it again.
    EXPECT_FALSE(history->unreadableFile());
    EXPECT_EQ(history->entries().size(), 1u);

    QFile::remove(blocker);
    history->retry();
    history->flush();
    EXPECT_TRUE(history->error().isEmpty());
    EXPECT_EQ(idsOf(open()->entries()), std::vector{id(idA)});
}

TEST_F(TranscriptHistoryTest, InsightsAreCachedUntilTheEntriesChangeOrTheDayDoes)
{
    // Entries on the two days before "today" (14 March, 09:30 UTC).
    const double march13 =
        ReferenceDate::fromDateTime(QDateTime(QDate(2026, 3, 13), QTime(12, 0), QTimeZone::utc())).seconds;
    auto history = open();
    history->add(entry(idA, march13, QStringLiteral("one two")));
    // Exactly one day earlier, so noon on the 12th. The two entries cover consecutive days.
    history->add(entry(idB, march13 - 86400, QStringLiteral("three")));
    QSignalSpy changes(history.get(), &TranscriptHistory::insightsChanged);

    // insights() returns a reference to an object the store keeps, which is why addresses can be
    // compared. The streak is 2 although today has no entry yet, since a streak that reaches
    // yesterday still counts; the words are 2 + 1 = 3.
    const Insights* first = &history->insights();
    EXPECT_EQ(first->currentStreak, 2);
    EXPECT_EQ(first->words, 3);
    EXPECT_EQ(&history->insights(), first);
    EXPECT_EQ(changes.count(), 0);

    // One hour later on the 13th, so the number of dictations grows while the set of days stays
    // the same. The change must be announced once.
    history->add(entry(idC, march13 + 3600, QStringLiteral("four")));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(history->insights().dictations, 3);

    // Read just after midnight, before any timer ran: yesterday (the 14th)
    // had no entry, so the streak has ended.
    m_clock.setNow(QDateTime(QDate(2026, 3, 15), QTime(0, 1), QTimeZone::utc()));
    // The figures depend on the current day as well as on the entries, so reading them has to
    // notice the new date by itself and not wait for the timer.
    EXPECT_EQ(history->insights().currentStreak, 0);

    // The midnight timer announces the new day to the views.
    const int before = int(changes.count());
    // Moves from 00:01 on the 15th to 00:01 on the 16th and so passes a midnight. Only an increase
    // is required, not an exact number of signals.
    m_clock.advance(std::chrono::hours(24));
    EXPECT_GT(changes.count(), before);
}

// Writes run on a worker thread: what reaches the disk, and when.
class HistoryWrites : public TranscriptHistoryTest {
protected:
    // Encodes the entries in the order given, without sorting, so callers must pass them newest
    // first to match what the store writes.
    static QByteArray archiveOf(const std::vector<TranscriptEntry>& entries)
    {
        return encodeVersionedArchive(entries, QStringLiteral("entries"),
                                      [](const TranscriptEntry& e) { return toJson(e); });
    }
    // A larger i gives a later time, so the entry added last comes first in the list. The text is
    // padded with x up to length, which lets tests make files large enough for a write to take
    // noticeable time.
    static TranscriptEntry numbered(int i, qsizetype length = 40)
    {
        return TranscriptEntry{newUuid(),
                               ReferenceDate{1000.0 + i},
                               QStringLiteral("entry %1 ").arg(i).leftJustified(length, u'x'),
                               std::nullopt,
                               std::nullopt,
                               std::nullopt};
    }
    // Hidden and system files are included so that a temporary file left behind by a write would
    // show up whatever its name.
    QStringList filesInFolder() const
    {
        return QDir(QFileInfo(path()).path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

// Saves in a burst may be combined, so no file in between is checked. After flush() the file must
// equal the final list, including the edit and the deletion made while earlier writes could still
// be running.
TEST_F(HistoryWrites, ABurstOfAddsEndsInOneFileHoldingTheLastState)
{
    auto history = open();
    for (int i = 0; i < 100; ++i)
        history->add(numbered(i));
    // With 100 entries, index k holds number 99 - k: the edit hits number 49 and the deletion
    // number 89.
    history->update(history->entries()[50].id(), QStringLiteral("edited in the burst"));
    history->deleteEntry(history->entries()[10].id());
    history->flush();

    EXPECT_EQ(test::fileBytes(path()), archiveOf(history->entries()));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("history.json")}) << "no temporary file left";
    EXPECT_TRUE(history->error().isEmpty());
}

// The texts alone come to some 400,000 characters, so a write may well be running when the store
// is destroyed. Destruction has to wait for it and also save whatever changed after it began.
TEST_F(HistoryWrites, ClosingRightAfterAChangeLosesNothing)
{
    std::vector<TranscriptEntry> expected;
    {
        auto history = open();
        for (int i = 0; i < 20; ++i)
            history->add(numbered(i, 20'000));
        history->deleteEntry(history->entries()[3].id());
        // Copied before the store goes, since it is compared with the file afterwards.
        expected = history->entries();
    }
    EXPECT_EQ(open()->entries(), expected);
    EXPECT_EQ(test::fileBytes(path()), archiveOf(expected));
}

TEST_F(HistoryWrites, AFailedWriteIsPublishedWithoutWaitingForAFlush)
{
    test::writeBytes(m_folder.path() + QStringLiteral("/Olvarin"), "a file where the folder should be");
    auto history = open();
    QSignalSpy errors(history.get(), &TranscriptHistory::errorChanged);
    history->add(entry(idA, 10, QStringLiteral("a")));
    // Waiting turns the event loop, through which the worker's failure reaches the store. Without
    // flush() this is the only way the error can become visible.
    ASSERT_TRUE(errors.wait(5000));
    EXPECT_EQ(history->error(), TranscriptHistory::saveFailedMessage);
}

// The reader opens while the writer's latest save may be in progress, and must find either the old
// or the new complete file.
TEST_F(HistoryWrites, AnotherStoreLoadingWhileThisOneWritesNeverReadsAHalfWrittenFile)
{
    auto writer = open();
    writer->add(numbered(0, 50'000));
    // Makes sure a file with one entry exists before the race starts, so a reader can expect at
    // least 1.
    writer->flush();
    for (int i = 1; i <= 60; ++i) {
        writer->add(numbered(i, 50'000));
        auto reader = open();
        ASSERT_FALSE(reader->unreadableFile()) << "read a torn file after " << i << " adds";
        // After step i the writer has added i + 1 entries, numbers 0 to i. How many the reader
        // sees depends on which save finished last, so only the bounds are checked.
        EXPECT_GE(reader->count(), 1);
        EXPECT_LE(reader->count(), i + 1);
    }
    writer->flush();
    EXPECT_EQ(open()->count(), 61);
}

class BackgroundHistory : public HistoryWrites {
protected:
    // The store is returned while its file is still being read by a worker. It can be changed at
    // once, but loading() stays true until the event loop delivers the result.
    std::unique_ptr<TranscriptHistory> openInBackground()
    {
        return TranscriptHistory::openInBackground(path(), m_clock, QTimeZone::utc());
    }
    // Gives a wrong write made while the file is read the time to land.
    static void letWritesLand()
    {
        // Neither call turns the event loop. A finished read therefore stays undelivered and
        // loading() remains true, while a write that was started too early has had time to show on
        // disk.
        QThreadPool::globalInstance()->waitForDone();
        QThread::msleep(100);
    }
};

// While loading, the store does not know the file's entries, so writing its short list would
// destroy them. Changes are collected, merged over the file when it arrives, and only then saved.
TEST_F(BackgroundHistory, ChangesMadeWhileTheFileIsReadAreMergedOverItAndWrittenOnlyAfterIt)
{
    const TranscriptEntry later = entry(idC, 787700000, QStringLiteral("added while loading"));
    // Same id and time as A but a different text, which shows whether the file or the memory wins
    // the merge.
    const TranscriptEntry renamed = goldenEntries()[1].withText(QStringLiteral("the same id, newer text"));
    struct Case {
        const char* name;
        // Without a value there is no file at the path, which differs from a file with empty
        // contents.
        std::optional<QByteArray> file;
        std::function<void(TranscriptHistory&)> meanwhile;
        std::vector<TranscriptEntry> expected;
    };
    const Case cases[] = {
        {"nothing changes", goldenFile, [](TranscriptHistory&) {}, goldenEntries()},
        {"an add",
         goldenFile,
         [&](TranscriptHistory& history) { history.add(later); },
         {later, goldenEntries()[0], goldenEntries()[1]}},
        {"an add deleted again", goldenFile,
         [&](TranscriptHistory& history) {
             history.add(later);
             history.deleteEntry(later.id());
         },
         goldenEntries()},
        {"an entry in memory over the file's",
         goldenFile,
         [&](TranscriptHistory& history) { history.add(renamed); },
         {goldenEntries()[0], renamed}},
        {"no file and an add",
         std::nullopt,
         [&](TranscriptHistory& history) { history.add(later); },
         {later}},
        {"no file and no change", std::nullopt, [](TranscriptHistory&) {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QFile::remove(path());
        if (test.file)
            test::writeBytes(path(), *test.file);

        auto history = openInBackground();
        // Attached before the event loop turns, so the signal for the arriving file cannot be
        // missed.
        QSignalSpy arrived(history.get(), &TranscriptHistory::loadingChanged);
        EXPECT_TRUE(history->loading());
        test.meanwhile(*history);
        letWritesLand();
        EXPECT_TRUE(history->loading()) << "the file arrives through the event loop";
        EXPECT_EQ(test::fileBytes(path()), test.file.value_or("<missing>")) << "written before it was read";

        ASSERT_TRUE(arrived.wait(5000));
        EXPECT_FALSE(history->loading());
        EXPECT_EQ(history->entries(), test.expected);
        EXPECT_TRUE(history->error().isEmpty());
        history->flush();
        // A load that found no file and met no change must not create one.
        if (test.expected.empty())
            EXPECT_FALSE(QFileInfo::exists(path()));
        else
            EXPECT_EQ(test::fileBytes(path()), archiveOf(test.expected));
    }
}

// The application holds the read until its window is drawn; changes made
// meanwhile wait for the file as they do while it is read.
TEST_F(BackgroundHistory, AHeldReadStartsWhenBegunWithChangesMadeMeanwhileMergedOverIt)
{
    test::writeBytes(path(), goldenFile);
    // With whenBegun the read waits for beginReading(), yet the store already counts as loading
    // and collects changes.
    auto history =
        TranscriptHistory::openInBackground(path(), m_clock, QTimeZone::utc(), BackgroundStart::whenBegun);
    QSignalSpy arrived(history.get(), &TranscriptHistory::loadingChanged);
    const TranscriptEntry later = entry(idC, 787700000, QStringLiteral("added while held"));
    history->add(later);
    letWritesLand();
    // Turns the event loop on purpose: neither time passing nor event handling may start a held
    // read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(history->loading()) << "the read began as the event loop turned";
    EXPECT_EQ(arrived.count(), 0);
    EXPECT_EQ(test::fileBytes(path()), goldenFile) << "written before it was read";

    history->beginReading();
    ASSERT_TRUE(arrived.wait(5000));
    EXPECT_FALSE(history->loading());
    const std::vector<TranscriptEntry> expected{later, goldenEntries()[0], goldenEntries()[1]};
    EXPECT_EQ(history->entries(), expected);
    // A repeated call after the file has arrived must do no harm; the bytes compared below still
    // hold the merged list once.
    history->beginReading();
    history->flush();
    EXPECT_EQ(test::fileBytes(path()), archiveOf(expected));
}

// After a background read the figures may come from a different route than counting the list, so
// they are compared with a full computation over the entries.
TEST_F(BackgroundHistory, FiguresOfTheReadHistoryMatchTheOnesCountedFromItsEntries)
{
    test::writeBytes(path(), goldenFile);
    auto history = openInBackground();
    history->waitUntilLoaded();
    // A copy, because the entry is needed after update() has changed the list.
    TranscriptEntry edited = history->entries()[0];
    const Insights read = history->insights();
    EXPECT_EQ(read, Insights::compute(history->entries(), QTimeZone::utc(), m_clock.now()));
    // Guards against an empty agreement, where both sides would be equal only because nothing was
    // counted.
    EXPECT_GT(read.words, 0);
    // A text changed after the read is counted again.
    history->update(edited.id(), QStringLiteral("three more words"));
    EXPECT_EQ(history->insights(), Insights::compute(history->entries(), QTimeZone::utc(), m_clock.now()));
}

// The event loop is never turned here, so the destructor itself has to wait for the read, merge
// the added entry over it and save the result.
TEST_F(BackgroundHistory, ClosingBeforeTheFileArrivedWritesTheChangesMergedOverIt)
{
    test::writeBytes(path(), goldenFile);
    const TranscriptEntry later = entry(idC, 787700000, QStringLiteral("added while loading"));
    {
        auto history = openInBackground();
        history->add(later);
    }
    const std::vector<TranscriptEntry> expected{later, goldenEntries()[0], goldenEntries()[1]};
    EXPECT_EQ(test::fileBytes(path()), archiveOf(expected));
    EXPECT_EQ(open()->entries(), expected);
}

TEST_F(BackgroundHistory, AFileThatCannotBeReadIsLeftUntouchedAndRetryMergesLater)
{
    const std::pair<const char*, QByteArray> cases[] = {
        {"not JSON", "{\"version\":1,\"entries\":["},
        {"version 2", R"({"version":2,"entries":[]})"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        test::writeBytes(path(), bytes);
        auto history = openInBackground();
        // Added before the result is known. When the read then fails, the entry must stay in
        // memory and must not be written over the file.
        history->add(entry(idA, 200, QStringLiteral("kept in memory")));
        history->waitUntilLoaded();
        EXPECT_FALSE(history->loading());
        EXPECT_TRUE(history->unreadableFile());
        EXPECT_EQ(history->error(), TranscriptHistory::loadFailedMessage);
        EXPECT_EQ(idsOf(history->entries()), std::vector{id(idA)});
        history->flush();
        EXPECT_EQ(test::fileBytes(path()), bytes);

        test::writeBytes(
            path(),
            R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000C","createdAt":300,"text":"from file"}]})");
        // As with a store that reads at once, retry() reads the repaired file and merges: C (300)
        // from the file, then A (200) from memory.
        history->retry();
        history->flush();
        EXPECT_FALSE(history->unreadableFile());
        EXPECT_EQ(idsOf(open()->entries()), (std::vector{id(idC), id(idA)}));
    }
}

TEST_F(BackgroundHistory, AFolderInPlaceOfTheFileStaysAFolder)
{
    QDir().mkpath(path());
    {
        // The store is closed while it holds an unsaved entry, and even this last chance to save
        // must not replace the folder.
        auto history = openInBackground();
        history->add(entry(idA, 1, QStringLiteral("x")));
    }
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// A history of three entries read in the background, then let go.
class RestingHistory : public BackgroundHistory {
protected:
    // The times 100 to 400 make the order d, c, b, a. The file starts with the first three; d
    // exists only for changes made while the store is at rest.
    const TranscriptEntry a = entry(idA, 100, QStringLiteral("first words"));
    const TranscriptEntry b = entry(idB, 200, QStringLiteral("second words"));
    const TranscriptEntry c = entry(idC, 300, QStringLiteral("third words"));
    const TranscriptEntry d = entry("0A1B2C3D-0000-4000-8000-00000000000D", 400, QStringLiteral("at rest"));

    // awake: what is done before the rest, written first.
    std::unique_ptr<TranscriptHistory> rested(const std::function<void(TranscriptHistory&)>& awake = {})
    {
        // Written just as the store would save it, so a test can tell a real change of the file
        // from a mere rewrite.
        test::writeBytes(path(), archiveOf({c, b, a}));
        auto history = openInBackground();
        history->waitUntilLoaded();
        if (awake)
            awake(*history);
        // Resting is put off while a write is under way. Finishing the writes first means the
        // store is at rest as soon as rest() returns.
        history->flush();
        history->rest();
        return history;
    }
    // Turns the event loop until the read is delivered and returns false if that takes more than
    // five seconds.
    static bool arrives(TranscriptHistory& history)
    {
        return QTest::qWaitFor([&] { return !history.loading(); }, 5000);
    }
};

// At rest the entries are dropped from memory and the file is the only full copy. The deleted
// entry is no longer in the file, so it must be kept or undo would be lost.
TEST_F(RestingHistory, AtRestItHoldsOnlyTheDeletedEntryAndTwoWakesReadTheFileOnce)
{
    std::optional<QSignalSpy> changes;
    auto history = rested([&](TranscriptHistory& awake) {
        awake.deleteEntry(b.id());
        // Attached after the deletion, so the one signal counted later is the one from rest().
        changes.emplace(&awake, &TranscriptHistory::changed);
    });
    EXPECT_TRUE(history->resting());
    EXPECT_FALSE(history->loading());
    EXPECT_TRUE(history->entries().empty());
    EXPECT_EQ(history->count(), 0);
    EXPECT_EQ(history->deletedEntry(), b) << "kept for undo";
    EXPECT_EQ(changes->count(), 1) << "the views hear that the entries went";
    EXPECT_EQ(history->insights(), Insights{});
    const QByteArray written = test::fileBytes(path());
    EXPECT_EQ(written, archiveOf({c, a}));
    // The list is empty at rest, and retry() normally saves. Saving here would replace the history
    // with nothing.
    history->retry();
    history->flush();
    EXPECT_EQ(test::fileBytes(path()), written) << "nothing written from an empty list";

    QSignalSpy loading(history.get(), &TranscriptHistory::loadingChanged);
    QSignalSpy listChanges(history.get(), &TranscriptHistory::entriesChanged);
    history->wake();
    // The second call finds the read already begun. One read gives two loadingChanged signals, one
    // when it begins and one when it arrives; a second read would add more.
    history->wake();
    EXPECT_FALSE(history->resting());
    EXPECT_TRUE(history->loading());
    ASSERT_TRUE(arrives(*history));
    EXPECT_EQ(history->entries(), (std::vector{c, a}));
    EXPECT_EQ(loading.count(), 2) << "one read: begun and arrived";
    EXPECT_EQ(listChanges.count(), 1);
    EXPECT_EQ(history->deletedEntry(), b);

    // The entry kept through the rest is merged into the list read again, and returns between c
    // and a.
    history->undoDelete();
    history->flush();
    EXPECT_EQ(open()->entries(), (std::vector{c, b, a}));
}

// Whether the read has arrived or the store is closed first, a change made
// at rest reaches the file and the list once, and the file is not written
// before it was read.
TEST_F(RestingHistory, ChangesAtRestAreAppliedOnceOverTheFileReadAgain)
{
    const TranscriptEntry dEdited = d.withText(QStringLiteral("at rest, edited"));
    const TranscriptEntry bEdited = b.withText(QStringLiteral("second words, edited"));
    struct Case {
        const char* name;
        // Runs before the rest and is flushed, so its effect is already in the file when the store
        // lets go of its entries.
        std::function<void(TranscriptHistory&)> awake;
        // Runs while the list is empty. The entries it edits or deletes are known only from the
        // file, so the changes have to be remembered and applied in order once it has been read.
        std::function<void(TranscriptHistory&)> atRest;
        std::vector<TranscriptEntry> expected;
        // What undo must hold afterwards. An edit followed by a deletion keeps the edited text,
        // which shows that the deletion acted on the result of the edit.
        std::optional<TranscriptEntry> deleted;
    };
    const Case cases[] = {
        {"an add", {}, [&](TranscriptHistory& h) { h.add(d); }, {d, c, b, a}, {}},
        {"an edit", {}, [&](TranscriptHistory& h) { h.update(b.id(), bEdited.text()); }, {c, bEdited, a}, {}},
        {"an add edited",
         {},
         [&](TranscriptHistory& h) {
             h.add(d);
             h.update(d.id(), dEdited.text());
         },
         {dEdited, c, b, a},
         {}},
        {"a deletion", {}, [&](TranscriptHistory& h) { h.deleteEntry(b.id()); }, {c, a}, b},
        {"a deletion undone",
         {},
         [&](TranscriptHistory& h) {
             h.deleteEntry(b.id());
             h.undoDelete();
         },
         {c, b, a},
         {}},
        {"an edit then a deletion",
         {},
         [&](TranscriptHistory& h) {
             h.update(b.id(), bEdited.text());
             h.deleteEntry(b.id());
         },
         {c, a},
         bEdited},
        {"undo of a deletion before the rest",
         [&](TranscriptHistory& h) { h.deleteEntry(a.id()); },
         [&](TranscriptHistory& h) { h.undoDelete(); },
         {c, b, a},
         {}},
        {"an edit of an unknown entry",
         {},
         [&](TranscriptHistory& h) { h.update(newUuid(), QStringLiteral("nowhere")); },
         {c, b, a},
         {}},
    };
    for (const Case& test : cases) {
        // Each case ends in two ways: the read arrives through the event loop, or the store is
        // destroyed at once and has to read, apply and save on its own. Both must leave the same
        // file.
        for (const bool closedAtOnce : {false, true}) {
            SCOPED_TRACE(std::string(test.name) + (closedAtOnce ? ", closed while reading" : ""));
            auto history = rested(test.awake);
            ASSERT_TRUE(history->resting());
            const QByteArray before = test::fileBytes(path());
            test.atRest(*history);
            // Even a change that turns out to have no effect, such as an edit of an unknown id,
            // wakes the store, since only the file can tell whether the id exists.
            EXPECT_FALSE(history->resting()) << "woken by the change";
            if (closedAtOnce) {
                history.reset();
            } else {
                letWritesLand();
                // Writing at this point would save the changes without the entries that are still
                // in the file.
                EXPECT_EQ(test::fileBytes(path()), before) << "written before it was read";
                ASSERT_TRUE(arrives(*history));
                EXPECT_EQ(history->entries(), test.expected);
                EXPECT_EQ(history->deletedEntry(), test.deleted);
                history->flush();
            }
            EXPECT_EQ(test::fileBytes(path()), archiveOf(test.expected));
        }
    }
}

// Letting go of the entries is allowed only when the file holds them all. During a read or write,
// rest() is remembered and carried out afterwards; with an unreadable file or a failed write the
// entries stay, since memory has the only copy.
TEST_F(RestingHistory, NoRestWhileTheFileIsReadUnreadableOrWrittenOrItsWriteFailed)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TranscriptHistory>()> open;
        // Once the read or the write under way is over.
        bool restsAfter;
        // After wake() the list must be complete: read again from the file if the store rested, or
        // still the one unsaved entry if it did not.
        size_t entriesAfterWaking;
    };
    const Case cases[] = {
        {"the file being read",
         [&] {
             test::writeBytes(path(), archiveOf({c, b, a}));
             return openInBackground();
         },
         true, 3},
        {"an unreadable file",
         [&] {
             test::writeBytes(path(), "{\"version\":1,\"entries\":[");
             auto history = openInBackground();
             history->waitUntilLoaded();
             history->add(d);
             return history;
         },
         false, 1},
        {"a failed write",
         [&] {
             test::writeBytes(m_folder.path() + QStringLiteral("/Olvarin"), "a file in place of the folder");
             auto history = open();
             history->add(d);
             history->flush();
             return history;
         },
         false, 1},
        {"a write under way",
         [&] {
             // The large texts keep the writer busy, so rest() is called before the list has been
             // saved.
             auto history = open();
             for (int i = 0; i < 20; ++i)
                 history->add(numbered(i, 20'000));
             return history;
         },
         true, 20},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Clears everything left by the previous case, including the plain file that the
        // failed-write case puts where the next case needs a folder.
        QDir(m_folder.path()).removeRecursively();
        auto history = test.open();
        // A copy, because a store that rests empties its own list.
        const std::vector<TranscriptEntry> kept = history->entries();
        history->rest();
        EXPECT_FALSE(history->resting());
        EXPECT_EQ(history->entries(), kept);
        if (test.restsAfter) {
            // Waiting turns the event loop, so the end of the read or write is delivered and the
            // postponed rest can take place.
            EXPECT_TRUE(QTest::qWaitFor([&] { return history->resting(); }, 5000));
        } else {
            // First lets the workers finish, then turns the event loop for a moment, so a rest
            // wrongly carried out late would be noticed.
            letWritesLand();
            QTest::qWait(50);
            EXPECT_FALSE(history->resting());
            EXPECT_EQ(history->entries(), kept);
        }
        // Called in every case; for a store that never rested it must leave the entries as they
        // are.
        history->wake();
        history->waitUntilLoaded();
        EXPECT_EQ(history->entries().size(), test.entriesAfterWaking);
    }
}
