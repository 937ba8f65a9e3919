/*
 * Checks the list of links between history entries and backend recordings, first through the
 * sharingLedger functions on plain values, then through a running service and its file. The value
 * tests cover replacement and capacity, the encoded form, and the line between content that is
 * refused whole and rows that are skipped. The service tests start from a broken, damaged or
 * earlier ledger file and look at what the service reads, what it leaves on disk and what it
 * writes with the next link.
 */
#include "SharingFixture.h"

#include "core/BoundedFile.h"
#include "core/Uuid.h"
#include "support/DamagedFiles.h"

using namespace olvarin;
using namespace olvarin::test;

namespace {

using Link = ImprovementSharing::Link;

// Pads n with zeros to the twelve decimal digits of the last group, so numbered(5) ends in
// 000000000005. The parse result is dereferenced unchecked: n must not be negative.
QUuid numbered(int n)
{
    return *parseUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// A suite name of its own, because googletest does not let TEST and TEST_F share one and
// SharingLedger is used with plain TEST.
class Ledger : public SharingFixture {};

} // namespace

// Fills the list with entries 0 to 1999, shares entry 5 again, then adds entry 2000. The repeat
// must not cost another entry its place, so entry 0 is still the oldest when the last one comes
// in.
TEST(SharingLedger, OneLinkPerEntryNewestLastAndAtMostTheCapacity)
{
    std::vector<Link> links;
    for (int i = 0; i < 2000; ++i)
        sharingLedger::remember(links, {numbered(i), QStringLiteral("r%1").arg(i)});
    ASSERT_EQ(links.size(), 2000u);
    // Shared again: one row, at the end, with the newest id.
    sharingLedger::remember(links, {numbered(5), QStringLiteral("again")});
    EXPECT_EQ(links.size(), 2000u);
    EXPECT_EQ(links.back(), (Link{numbered(5), QStringLiteral("again")}));
    EXPECT_EQ(std::count_if(links.begin(), links.end(), [](const Link& l) { return l.entry == numbered(5); }),
              1);
    // The 2001st entry pushes out the oldest.
    sharingLedger::remember(links, {numbered(2000), QStringLiteral("r2000")});
    EXPECT_EQ(links.size(), 2000u);
    // Entry 0 was dropped, which leaves entry 1 in front.
    EXPECT_EQ(links.front().entry, numbered(1));
    EXPECT_EQ(links.back().entry, numbered(2000));
}

TEST(SharingLedger, EncodesCompactlyAndReadsEitherMemberOrder)
{
    const std::vector<Link> links{{numbered(1), QStringLiteral("a-1")}, {numbered(2), QStringLiteral("b_2")}};
    EXPECT_EQ(sharingLedger::encode(links),
              R"([{"entry":"00000000-0000-4000-8000-000000000001","recording":"a-1"},)"
              R"({"entry":"00000000-0000-4000-8000-000000000002","recording":"b_2"}])");
    EXPECT_EQ(sharingLedger::encode({}), "[]");

    // The same two links with spaces, a line break and the members of the first row swapped, as
    // another writer of JSON might leave them.
    const QByteArray written =
        "[ {\"recording\" : \"a-1\",\n \"entry\": \"00000000-0000-4000-8000-000000000001\"},"
        "{\"entry\":\"00000000-0000-4000-8000-000000000002\",\"recording\":\"b_2\"} ]";
    EXPECT_EQ(sharingLedger::decode(written), links);
}

// Two kinds of bad input are kept apart. A wrong structure, a bad entry id or a recording that is
// missing or not a string makes decode return nullopt for the whole content; a recording id that
// is a string but unfit costs just its own row.
TEST(SharingLedger, UnreadableContentAndUnfitRecordingIds)
{
    const char* unreadable[] = {
        "",
        "{}",
        "[1]",
        "not json",
        R"([{"entry":"nope","recording":"a"}])",
        R"([{"entry":"00000000-0000-4000-8000-000000000001"}])",
        R"([{"entry":"00000000-0000-4000-8000-000000000001","recording":7}])",
    };
    for (const char* content : unreadable)
        EXPECT_EQ(sharingLedger::decode(content), std::nullopt) << content;

    // Rows whose id cannot be a path segment are skipped, the others kept.
    const QString tooLong(129, QLatin1Char('a'));
    // The length limit lies between 128 and 129 characters. Dots are fine inside an id, but "."
    // and ".." alone would change the folder a request path points to.
    const std::pair<QString, bool> ids[] = {
        {QStringLiteral("A.z_0~9-"), true},
        {QString(128, QLatin1Char('a')), true},
        {tooLong, false},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a b"), false},
        {QStringLiteral("ü"), false},
        {QStringLiteral("a%2F"), false},
    };
    for (const auto& [id, fit] : ids) {
        const QByteArray content =
            R"([{"entry":"00000000-0000-4000-8000-000000000001","recording":")" + id.toUtf8() + R"("}])";
        const auto links = sharingLedger::decode(content);
        // Content with an unfit id is still readable: the result is an empty list and not nullopt.
        ASSERT_TRUE(links.has_value()) << id.toStdString();
        EXPECT_EQ(links->size(), fit ? 1u : 0u) << id.toStdString();
    }
}

TEST_F(Ledger, UnreadableLedgerIsReadAsEmptyAndRewrittenWithTheNextLink)
{
    writeAll(ledgerPath, "{broken");
    auto sharing = makeSharing();
    EXPECT_TRUE(sharing->ledger().empty());
    // Reading must not rewrite the file; the broken bytes stay until there is a link to store.
    EXPECT_EQ(readAll(ledgerPath), "{broken");
    backend.enqueue(recordingsPath, Response::json(201, created("rec-1")));
    const QUuid entry = dictate(*sharing);
    ASSERT_TRUE(uploadsEnded());
    // Read as soon as the copy is gone, so the link has to be on disk before the service deletes
    // the copy.
    EXPECT_EQ(sharingLedger::decode(readAll(ledgerPath)),
              (std::vector<Link>{{entry, QStringLiteral("rec-1")}}));
}

TEST_F(Ledger, DamagedLedgerIsReadAsEmptyWithoutBlockingAndLeftAlone)
{
    for (const auto& [name, damage] : damagedFiles()) {
        SCOPED_TRACE(name);
        // Damage that cannot be set up here is passed over. The size handed in is one above the
        // ledger's limit.
        if (!placeDamage(ledgerPath, damage, fileLimits::ledger + 1))
            continue;
        const QString before = describeEntry(ledgerPath);
        auto sharing = makeSharing();
        EXPECT_TRUE(sharing->ledger().empty());
        EXPECT_EQ(describeEntry(ledgerPath), before);
        ::chmod(QFile::encodeName(ledgerPath).constData(), 0600);
        // The damaged entry may be a file or a folder, so both ways of removal are tried; the next
        // round needs the path free.
        QFile::remove(ledgerPath);
        QDir(ledgerPath).removeRecursively();
    }
}

TEST_F(Ledger, LinksSurviveARestart)
{
    backend.setFallback(recordingsPath, Response::json(201, created("first")));
    QUuid entry;
    {
        // The inner scope ends the first service, so what the second one knows about the entry can
        // come from the file alone.
        auto sharing = makeSharing();
        entry = dictate(*sharing);
        ASSERT_TRUE(uploadsEnded());
        backend.setFallback(recordingsPath, Response::json(201, created("second")));
        // The same entry shared again keeps one row with the newest id.
        sharing->capture(recording, entry, std::nullopt, QStringLiteral("again"), std::nullopt);
        ASSERT_TRUE(uploadsEnded());
    }
    auto restarted = makeSharing();
    EXPECT_EQ(restarted->ledger(), (std::vector<Link>{{entry, QStringLiteral("second")}}));
    // The correction has to go to the id read from disk, "second", and not to the replaced
    // "first".
    restarted->correct(entry, QStringLiteral("after restart"));
    ASSERT_TRUE(
        runUntil([&] { return backend.requests(recordingsPath + QStringLiteral("/second")).size() == 1; }));
}
