#include "stores/TranscriptEntry.h"

#include "core/Text.h"
#include "core/Uuid.h"

#include <QThread>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace olvarin;

namespace {

bool sameBits(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
}

// Every field exactly as given: to the code unit and the bit, an empty text
// apart from an absent one.
void expectFields(const TranscriptEntry& entry, const TranscriptEntry::Fields& expected, const char* name)
{
    EXPECT_EQ(entry.id(), expected.id) << name;
    EXPECT_TRUE(sameBits(entry.createdAt().seconds, expected.createdAt.seconds)) << name;
    EXPECT_EQ(entry.text(), expected.text) << name;
    EXPECT_EQ(entry.textView(), QStringView(expected.text)) << name;
    EXPECT_TRUE(sameBits(entry.duration(), expected.duration)) << name;
    EXPECT_EQ(entry.originalText(), expected.originalText) << name;
    EXPECT_EQ(entry.formattingNote(), expected.formattingNote) << name;
    EXPECT_EQ(entry.originalTextView().has_value(), expected.originalText.has_value()) << name;
    EXPECT_EQ(entry.formattingNoteView().has_value(), expected.formattingNote.has_value()) << name;
    const TranscriptEntry::Fields back = entry.fields();
    EXPECT_EQ(back.text, expected.text) << name;
    EXPECT_EQ(back.originalText, expected.originalText) << name;
    EXPECT_EQ(back.formattingNote, expected.formattingNote) << name;
}

const QString burmese = QStringLiteral(u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B");
const QString emoji = QStringLiteral(u"\U0001F44B\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467");

struct FieldsCase {
    const char* name;
    TranscriptEntry::Fields fields;
};

const FieldsCase fieldCases[] = {
    {"only the required",
     {newUuid(), ReferenceDate{787654321.125}, QStringLiteral("hello"), std::nullopt, std::nullopt,
      std::nullopt}},
    {"Burmese with every field",
     {newUuid(), ReferenceDate{0.1 + 0.2}, burmese + u' ' + burmese, 1.0 / 3.0, burmese,
      QStringLiteral("Kept the original.")}},
    {"emoji and joiners", {newUuid(), ReferenceDate{-2.5}, emoji, 2.5, emoji + emoji, std::nullopt}},
    {"empty texts present", {newUuid(), ReferenceDate{1e21}, QString(), 0.0, QString(), QString()}},
    {"only a note", {newUuid(), ReferenceDate{3}, QStringLiteral("a"), std::nullopt, std::nullopt, emoji}},
    {"lone surrogates and NUL",
     {newUuid(), ReferenceDate{1.5e-7}, QString(QChar(0xD800)) + QChar(0) + QChar(0xDC00), -0.0,
      QStringLiteral("raw\n\ttext"), std::nullopt}},
    // Without polishing or replacements the raw transcript is the text itself.
    {"raw transcript the same as the text",
     {newUuid(), ReferenceDate{42}, QStringLiteral("send it ") + burmese, 4.0,
      QStringLiteral("send it ") + burmese, QStringLiteral("Kept the original.")}},
    {"empty raw transcript the same as an empty text",
     {newUuid(), ReferenceDate{43}, QString(), std::nullopt, QString(), std::nullopt}},
    {"raw transcript canonically equal to the text, other code units",
     {newUuid(), ReferenceDate{44}, QStringLiteral(u"Caf\u00E9"), 1.0, QStringLiteral(u"Cafe\u0301"),
      std::nullopt}},
    // Each text is held in the fewest bytes that read back exactly.
    {"Latin-1 in every field",
     {newUuid(), ReferenceDate{45}, QStringLiteral(u"Caf\u00E9 cr\u00E8me"), 3.0,
      QStringLiteral("cafe creme"), QStringLiteral(u"\u00FF\u00A0")}},
    {"English beside Burmese, shorter in UTF-8",
     {newUuid(), ReferenceDate{46}, QStringLiteral("please send the report to Thiha ") + burmese, 5.0,
      QStringLiteral("please send the report to thiha ") + burmese, std::nullopt}},
    {"a byte order mark opening each text",
     {newUuid(), ReferenceDate{47}, QChar(0xFEFF) + QStringLiteral("send it ") + burmese, 1.0,
      QChar(0xFEFF) + QStringLiteral("send it"), QChar(0xFEFF) + QStringLiteral("kept")}},
    {"a byte order mark opening only the note, inside the text",
     {newUuid(), ReferenceDate{48}, QStringLiteral("send") + QChar(0xFEFF) + burmese, 1.0, std::nullopt,
      QChar(0xFEFF) + QStringLiteral("kept")}},
    {"a byte order mark alone",
     {newUuid(), ReferenceDate{49}, QString(QChar(0xFEFF)), 1.0, QString(), std::nullopt}},
    {"one character past Latin-1 among Latin-1",
     {newUuid(), ReferenceDate{50}, QStringLiteral(u"na\u00EFve \u0100"), 1.0, QStringLiteral(u"na\u00EFve"),
      std::nullopt}},
    {"emoji among Latin-1",
     {newUuid(), ReferenceDate{51}, QStringLiteral(u"caf\u00E9 ") + emoji, std::nullopt, std::nullopt,
      QStringLiteral(u"\u00E9")}},
    {"negative zero date, no duration",
     {QUuid(), ReferenceDate{-0.0}, QStringLiteral("  spaced  "), std::nullopt, std::nullopt, std::nullopt}},
};

} // namespace

TEST(TranscriptEntry, HoldsEveryFieldExactlyThroughCopiesMovesAndThreads)
{
    for (const FieldsCase& c : fieldCases) {
        const TranscriptEntry made(c.fields);
        expectFields(made, c.fields, c.name);

        TranscriptEntry copy = made;
        EXPECT_TRUE(copy.sharesFieldsWith(made)) << c.name;
        TranscriptEntry moved = std::move(copy);
        expectFields(moved, c.fields, c.name);
        TranscriptEntry assigned;
        assigned = moved;
        expectFields(assigned, c.fields, c.name);
        EXPECT_EQ(assigned, made) << c.name;

        // Copies let go on another thread keep the entry whole here.
        std::vector<TranscriptEntry> many(64, made);
        QThread* const releaser = QThread::create([many = std::move(many)]() mutable { many.clear(); });
        releaser->start();
        releaser->wait();
        delete releaser;
        expectFields(made, c.fields, c.name);
    }
}

TEST(TranscriptEntry, HasIdAnswersAsComparingTheIdsDoes)
{
    // Ids that differ only above the bits an entry keeps beside its block,
    // or only in those bits.
    auto withLastByte = [](QUuid id, uchar byte) {
        id.data4[7] = byte;
        return id;
    };
    std::vector<TranscriptEntry> entries{TranscriptEntry()};
    for (const FieldsCase& c : fieldCases)
        entries.emplace_back(c.fields);
    for (const TranscriptEntry& entry : entries) {
        const QUuid own = entry.id();
        const QUuid probes[] = {
            own,
            QUuid(),
            newUuid(),
            withLastByte(own, uchar(own.data4[7] ^ 0x10)),
            withLastByte(own, uchar(own.data4[7] ^ 0x01)),
            withLastByte(newUuid(), own.data4[7]),
        };
        for (const QUuid& probe : probes)
            EXPECT_EQ(entry.hasId(probe), entry.id() == probe)
                << qPrintable(own.toString()) << " " << qPrintable(probe.toString());
        EXPECT_TRUE(TranscriptEntry(entry).hasId(own));
        EXPECT_TRUE(entry.withText(QStringLiteral("edited")).hasId(own));
    }
}

TEST(TranscriptEntry, ADefaultEntryIsEmptyAndEqualToAnEmptyOne)
{
    const TranscriptEntry empty;
    EXPECT_TRUE(empty.id().isNull());
    EXPECT_EQ(empty.createdAt().seconds, 0);
    EXPECT_TRUE(empty.text().isEmpty());
    EXPECT_FALSE(empty.duration());
    EXPECT_FALSE(empty.originalText());
    EXPECT_FALSE(empty.formattingNote());
    EXPECT_FALSE(empty.hasRawTranscript());
    EXPECT_EQ(empty, TranscriptEntry(QUuid(), ReferenceDate{}, QString()));
}

TEST(TranscriptEntry, WithTextChangesOnlyTheTextAndLeavesTheOriginalEntryAlone)
{
    for (const FieldsCase& c : fieldCases) {
        const TranscriptEntry entry(c.fields);
        const TranscriptEntry changed = entry.withText(burmese + emoji);
        TranscriptEntry::Fields expected = c.fields;
        expected.text = burmese + emoji;
        expectFields(changed, expected, c.name);
        expectFields(entry, c.fields, c.name);
        EXPECT_FALSE(changed == entry) << c.name;
    }
}

TEST(TranscriptEntry, EqualityComparesTextsCanonicallyAndEveryOtherFieldExactly)
{
    const QUuid id = newUuid();
    const TranscriptEntry composed(id, ReferenceDate{10}, QStringLiteral(u"Caf\u00E9"), 2.0,
                                   QStringLiteral(u"\u00E9"));
    const TranscriptEntry decomposed(id, ReferenceDate{10}, QStringLiteral(u"Cafe\u0301"), 2.0,
                                     QStringLiteral(u"e\u0301"));
    EXPECT_EQ(composed, decomposed);
    EXPECT_FALSE(composed == TranscriptEntry(id, ReferenceDate{10}, QStringLiteral(u"Caf\u00E9"), 2.0));
    EXPECT_FALSE(composed == TranscriptEntry(id, ReferenceDate{10}, QStringLiteral(u"Caf\u00E9"), 2.0,
                                             QStringLiteral(u"\u00E9"), QString()));
    EXPECT_FALSE(composed == TranscriptEntry(id, ReferenceDate{11}, QStringLiteral(u"Caf\u00E9"), 2.0,
                                             QStringLiteral(u"\u00E9")));
    EXPECT_FALSE(composed == TranscriptEntry(newUuid(), ReferenceDate{10}, QStringLiteral(u"Caf\u00E9"), 2.0,
                                             QStringLiteral(u"\u00E9")));
}

TEST(TranscriptEntry, TheRawTranscriptCountsOnlyWhenItDiffersFromTheText)
{
    const struct {
        const char* name;
        std::optional<QString> original;
        bool raw;
    } cases[] = {
        {"absent", std::nullopt, false},
        {"the same", QStringLiteral("Polished."), false},
        {"different", QStringLiteral("polished"), true},
        {"empty", QString(), true},
    };
    for (const auto& c : cases) {
        const TranscriptEntry entry(newUuid(), ReferenceDate{1}, QStringLiteral("Polished."), std::nullopt,
                                    c.original);
        EXPECT_EQ(entry.hasRawTranscript(), c.raw) << c.name;
    }
}

TEST(TranscriptEntry, TheWordCountFollowsTheTextAndIsSharedByCopies)
{
    text::WordCounter counter;
    const TranscriptEntry entry(newUuid(), ReferenceDate{1}, QStringLiteral("send the report ") + burmese);
    const qint64 words = text::WordCounter().count(entry.text());
    EXPECT_EQ(entry.wordCount(counter), words);
    const TranscriptEntry copy = entry;
    EXPECT_EQ(copy.wordCount(counter), words);
    const TranscriptEntry edited = entry.withText(QStringLiteral("one two"));
    EXPECT_EQ(edited.wordCount(counter), 2);
    EXPECT_EQ(entry.wordCount(counter), words);
    EXPECT_EQ(TranscriptEntry().wordCount(counter), 0);
}
