/*
 * Checks that a transcript entry gives back its fields exactly, to the code unit and the bit,
 * however compactly it holds them. A table of field sets is run through expectFields after
 * construction, copying, moving, assignment, release on another thread and withText. Further tests
 * cover id lookup, equality, the original text in its different forms, word counts and the choice
 * of encoding. Two notions of sameness matter throughout: entry equality compares texts
 * canonically, while sameOriginalText compares code units.
 */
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

// Compares bytes because == would take -0.0 for 0.0 and would find NaN unequal to itself. Two
// absent values are the same, and the check of a keeps absent ones from being dereferenced. A
// plain double, such as the seconds of a date, converts to a present optional.
bool sameBits(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
}

// Every field exactly as given: to the code unit and the bit, an empty text
// apart from an absent one.
void expectFields(const TranscriptEntry& entry, const TranscriptEntry::Fields& expected, const char* name)
{
    // These checks do not stop the test, so the name is attached to each one to tell which table
    // case failed.
    EXPECT_EQ(entry.id(), expected.id) << name;
    EXPECT_TRUE(sameBits(entry.createdAt().seconds, expected.createdAt.seconds)) << name;
    EXPECT_EQ(entry.text(), expected.text) << name;
    EXPECT_TRUE(entry.textView() == QStringView(expected.text)) << name;
    EXPECT_TRUE(sameBits(entry.duration(), expected.duration)) << name;
    EXPECT_EQ(entry.originalText(), expected.originalText) << name;
    EXPECT_EQ(entry.formattingNote(), expected.formattingNote) << name;
    EXPECT_EQ(entry.hasOriginalText(), expected.originalText.has_value()) << name;
    // Decoded into a buffer that held another text before.
    QString buffer = QStringLiteral("left over from an earlier entry");
    // The view may point into buffer, so buffer has to stay alive and unchanged until the
    // comparison below is done. The old content would show up if decoding appended to it or left a
    // longer tail.
    const std::optional<QStringView> original = entry.originalText(buffer);
    EXPECT_EQ(original.has_value(), expected.originalText.has_value()) << name;
    // A mismatch in presence has been reported above but the test goes on, so both sides are
    // checked before they are dereferenced.
    if (original && expected.originalText) {
        EXPECT_EQ(*original, QStringView(*expected.originalText)) << name;
    }
    EXPECT_EQ(entry.formattingNoteView().has_value(), expected.formattingNote.has_value()) << name;
    if (entry.formattingNoteView() && expected.formattingNote) {
        EXPECT_TRUE(*entry.formattingNoteView() == QStringView(*expected.formattingNote)) << name;
    }
    // fields() rebuilds the texts as owned strings, a separate way out of the entry that must
    // agree with the single getters.
    const TranscriptEntry::Fields back = entry.fields();
    EXPECT_EQ(back.text, expected.text) << name;
    EXPECT_EQ(back.originalText, expected.originalText) << name;
    EXPECT_EQ(back.formattingNote, expected.formattingNote) << name;
}

// Nine code units, all in the Myanmar block: 18 bytes in UTF-16 but 27 in UTF-8.
const QString burmese = QStringLiteral(u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B");
// Most of these characters lie beyond U+FFFF and take two code units each, so an edit that cuts
// between units could split one.
const QString emoji = QStringLiteral(u"\U0001F44B\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467");

// A polished text and its raw transcripts as an engine may give them: the
// raw is held as an edit of the text wherever that is smaller.
const QString polished =
    QStringLiteral("Please send the report to Thiha before Friday, and copy Mya on it. ") + burmese +
    QStringLiteral(" Thanks!");
// The NUL keeps the two halves apart; side by side they would form the valid pair for U+10000.
// Lone surrogates have no valid UTF-8 form, so such a text cannot take that encoding without loss.
const QString surrogates = QString(QChar(0xD800)) + QChar(0) + QChar(0xDC00);

// Repeats the text whole, so the result is usually a little longer than size. The text must not be
// empty, or the loop would not end.
QString longer(const QString& text, qsizetype size)
{
    QString repeated;
    while (repeated.size() < size)
        repeated += text;
    return repeated;
}

// The polished text has 84 code units, and 834 repeats give 70,056. That is past 65,535, so a
// length or position kept in 16 bits would overflow.
const QString longPolished = longer(polished, 70'000);

// English dictated beside Burmese with the marks a recogniser writes: one
// byte a character (core/CompactText.h).
const QString dictated = QStringLiteral(u"\u201CPlease\u201D send it to Thiha\u2019s caf\u00E9 \u2014 ") +
                         burmese + QStringLiteral(u"\u2026 ok");
// 48 code units repeated 1,459 times give 70,032, again past the 16-bit range but in the one-byte
// form.
const QString longDictated = longer(dictated, 70'000);

// Works on its own copy and expects a text of more than 66,000 code units. The replacement
// shortens it by one and the insertion adds four, so 70,056 units become 70,059. The changes lie
// at 3, 30,000 and 66,000, the last beyond 16 bits, with long equal stretches between them.
QString changedFarApart(QString text)
{
    text[3] = u'x';
    text.replace(30'000, 6, QStringLiteral("gonna"));
    text.insert(66'000, QStringLiteral("um, "));
    return text;
}

// The same fields serve as input to the constructor and as the expected result, so a case needs no
// separate answer.
struct FieldsCase {
    const char* name;
    TranscriptEntry::Fields fields;
};

// The cases use the strings above, which must stay defined before this table: globals in one
// source file are initialised in order. Numbers such as 0.1 + 0.2, 1.0 / 3.0 and -0.0 change if
// they pass through rounded or textual forms. The ids are new on each run, apart from the null id
// in the last case, and the small whole-number dates merely tell cases apart.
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
    {"raw lower-cased, Latin-1",
     {newUuid(), ReferenceDate{52}, QStringLiteral(u"Caf\u00E9 with Thiha on Friday."), 1.0,
      QStringLiteral(u"caf\u00E9 with thiha on friday"), std::nullopt}},
    {"raw lower-cased, English beside Burmese",
     {newUuid(), ReferenceDate{53}, polished, 2.0, polished.toLower(), std::nullopt}},
    {"raw lower-cased, emoji and a lone surrogate",
     {newUuid(), ReferenceDate{54}, emoji + polished + surrogates, 2.0,
      (emoji + polished + surrogates).toLower(), QStringLiteral("Kept the original.")}},
    {"raw with words inserted at the start, in the middle and at the end",
     {newUuid(), ReferenceDate{55}, polished, 3.0,
      QStringLiteral("um so ") + QString(polished).insert(40, QStringLiteral("like ")) +
          QStringLiteral(" yeah"),
      burmese}},
    {"raw with words removed at the start, in the middle and at the end",
     {newUuid(), ReferenceDate{56}, polished, 3.0, QString(polished.mid(7)).remove(20, 12).chopped(8),
      std::nullopt}},
    {"raw with words replaced at the start, in the middle and at the end",
     {newUuid(), ReferenceDate{57}, polished, 3.0,
      QString(polished)
          .replace(0, 6, QStringLiteral("pls"))
          .replace(QStringLiteral("report"), QStringLiteral("reports"))
          .replace(QStringLiteral("Thanks!"), QStringLiteral("thank you")),
      std::nullopt}},
    {"raw with NUL and lone surrogates changed",
     {newUuid(), ReferenceDate{58}, surrogates + polished, 3.0, QString(QChar(0xDC00)) + QChar(0) + polished,
      std::nullopt}},
    {"raw completely different",
     {newUuid(), ReferenceDate{59}, polished, 3.0, QStringLiteral("nothing alike at all"), std::nullopt}},
    {"raw empty", {newUuid(), ReferenceDate{60}, polished, 3.0, QString(), std::nullopt}},
    {"raw longer than the text",
     {newUuid(), ReferenceDate{61}, QStringLiteral("Ok."), 3.0, polished + polished, std::nullopt}},
    {"texts over 64 KiB, raw changed far apart",
     {newUuid(), ReferenceDate{62}, longPolished, 3.0, changedFarApart(longPolished), burmese}},
    {"pure Burmese", {newUuid(), ReferenceDate{63}, burmese, 1.0, burmese, burmese}},
    {"dictated with typographic marks, raw lower-cased",
     {newUuid(), ReferenceDate{64}, dictated, 2.0, dictated.toLower(), QStringLiteral("Kept the original.")}},
    {"dictated, raw with words inserted, removed and replaced",
     {newUuid(), ReferenceDate{65}, dictated, 2.0,
      QStringLiteral("um ") +
          QString(dictated).remove(10, 4).replace(burmese, QStringLiteral(u"\u1000\u102C")),
      std::nullopt}},
    {"dictated, raw completely different",
     {newUuid(), ReferenceDate{66}, dictated, 2.0, burmese, std::nullopt}},
    {"dictated texts over 64 KiB, raw changed far apart",
     {newUuid(), ReferenceDate{67}, longDictated, 3.0, changedFarApart(longDictated), dictated}},
    {"dictated with a character past the Myanmar block",
     {newUuid(), ReferenceDate{68}, dictated + QChar(0x10A0), 1.0, dictated, std::nullopt}},
    {"dictated with U+0080 only in the raw",
     {newUuid(), ReferenceDate{69}, dictated, 1.0, dictated + QChar(0x0080), std::nullopt}},
    {"Burmese with a byte order mark opening the note",
     {newUuid(), ReferenceDate{70}, burmese, 1.0, std::nullopt, QChar(0xFEFF) + burmese}},
    {"Burmese with NUL and a lone surrogate in the raw",
     {newUuid(), ReferenceDate{71}, burmese + QChar(0), 1.0, burmese + QChar(0) + QChar(0xDC00),
      std::nullopt}},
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
        // Copying must not duplicate the texts: both entries refer to the same held fields.
        EXPECT_TRUE(copy.sharesFieldsWith(made)) << c.name;
        TranscriptEntry moved = std::move(copy);
        expectFields(moved, c.fields, c.name);
        // Assignment starts from a default entry, which must let go of its own state and take over
        // the other's.
        TranscriptEntry assigned;
        assigned = moved;
        expectFields(assigned, c.fields, c.name);
        EXPECT_EQ(assigned, made) << c.name;

        // Copies let go on another thread keep the entry whole here.
        std::vector<TranscriptEntry> many(64, made);
        // The 64 copies are moved into the thread's function, so none stay behind here and the
        // releases happen over there. The function is mutable because clearing changes what it
        // captured.
        QThread* const releaser = QThread::create([many = std::move(many)]() mutable { many.clear(); });
        releaser->start();
        // The thread has to finish before it is deleted, as destroying a running QThread aborts
        // the program. Waiting also means the copies are gone when the entry is checked again.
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
        // id is passed by value, so the caller's id keeps its own last byte.
        id.data4[7] = byte;
        return id;
    };
    // The default entry brings in the null id, for which the null probe below has to answer true.
    std::vector<TranscriptEntry> entries{TranscriptEntry()};
    for (const FieldsCase& c : fieldCases)
        entries.emplace_back(c.fields);
    for (const TranscriptEntry& entry : entries) {
        const QUuid own = entry.id();
        // For an id ending in 3A the two flipped probes end in 2A and 3B, one differing in the
        // upper half of the byte and one in the lower. The last probe shares only the final byte
        // with the entry, so a shortcut on a few kept bits lets it through and the full comparison
        // has to reject it.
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
        // A copy and an entry with a new text must carry the id along, including any bits kept
        // outside the shared fields.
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
    // Present but empty text is the same as the default; a null id and a zero date complete the
    // match.
    EXPECT_EQ(empty, TranscriptEntry(QUuid(), ReferenceDate{}, QString()));
}

TEST(TranscriptEntry, WithTextChangesOnlyTheTextAndLeavesTheOriginalEntryAlone)
{
    for (const FieldsCase& c : fieldCases) {
        const TranscriptEntry entry(c.fields);
        // The original may be held as an edit of the old text, so replacing the text must not
        // change what the original reads as. The new text is outside Latin-1, which also forces
        // Latin-1 entries into another encoding.
        const TranscriptEntry changed = entry.withText(burmese + emoji);
        TranscriptEntry::Fields expected = c.fields;
        expected.text = burmese + emoji;
        expectFields(changed, expected, c.name);
        expectFields(entry, c.fields, c.name);
        // None of the table's texts equals the new one, so each changed entry must differ from its
        // source.
        EXPECT_FALSE(changed == entry) << c.name;
    }
}

TEST(TranscriptEntry, EqualityComparesTextsCanonicallyAndEveryOtherFieldExactly)
{
    const QUuid id = newUuid();
    // The composed form is one code unit, U+00E9; the decomposed form is an e followed by U+0301.
    // They are canonically equal but differ in length, so comparing bytes or sizes first would
    // wrongly tell these entries apart.
    const TranscriptEntry composed(id, ReferenceDate{10}, QStringLiteral(u"Caf\u00E9"), 2.0,
                                   QStringLiteral(u"\u00E9"));
    const TranscriptEntry decomposed(id, ReferenceDate{10}, QStringLiteral(u"Cafe\u0301"), 2.0,
                                     QStringLiteral(u"e\u0301"));
    EXPECT_EQ(composed, decomposed);
    EXPECT_FALSE(composed == TranscriptEntry(id, ReferenceDate{10}, QStringLiteral(u"Caf\u00E9"), 2.0));
    // Only an empty note is added here. A present empty text is not equal to an absent one.
    EXPECT_FALSE(composed == TranscriptEntry(id, ReferenceDate{10}, QStringLiteral(u"Caf\u00E9"), 2.0,
                                             QStringLiteral(u"\u00E9"), QString()));
    EXPECT_FALSE(composed == TranscriptEntry(id, ReferenceDate{11}, QStringLiteral(u"Caf\u00E9"), 2.0,
                                             QStringLiteral(u"\u00E9")));
    EXPECT_FALSE(composed == TranscriptEntry(newUuid(), ReferenceDate{10}, QStringLiteral(u"Caf\u00E9"), 2.0,
                                             QStringLiteral(u"\u00E9")));
}

// However each holds its original (absent, the text itself, whole, or an
// edit of its own text), originals compare code unit for code unit.
TEST(TranscriptEntry, OriginalsCompareAsTheTextsTheyAreHoweverHeld)
{
    // Lower-casing changes just five letters, the initials of Please, Thiha, Friday, Mya and
    // Thanks, and keeps the length at 84. Such an original is much smaller as an edit than as a
    // whole text.
    const QString lower = polished.toLower();
    // Each entry gets its own id and often another text, so the comparison has to look at the
    // originals alone.
    const auto entry = [](const QString& text, const std::optional<QString>& original) {
        return TranscriptEntry(newUuid(), ReferenceDate{1}, text, std::nullopt, original);
    };
    const struct {
        const char* name;
        TranscriptEntry a;
        TranscriptEntry b;
        bool same;
    } cases[] = {
        {"both absent", entry(polished, std::nullopt), entry(lower, std::nullopt), true},
        {"one absent", entry(polished, std::nullopt), entry(polished, QString()), false},
        {"an edit and the text itself", entry(polished, lower), entry(lower, lower), true},
        {"an edit and a whole one", entry(polished, lower), entry(QStringLiteral("x"), lower), true},
        {"edits of different texts", entry(polished, lower), entry(polished + u'.', lower), true},
        {"edits one unit apart", entry(polished, lower), entry(polished, lower + u'.'), false},
        {"canonically equal, other code units",
         entry(QStringLiteral(u"Caf\u00E9"), QStringLiteral(u"caf\u00E9")),
         entry(QStringLiteral(u"Caf\u00E9"), QStringLiteral(u"cafe\u0301")), false},
    };
    // Both directions are checked because the two sides may hold their originals in different
    // forms, and the answer must not depend on which one is asked.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.sameOriginalText(c.b), c.same) << c.name;
        EXPECT_EQ(c.b.sameOriginalText(c.a), c.same) << c.name;
    }

    // Entry equality sees the originals as they are, canonically.
    const QUuid id = newUuid();
    // Equal fields given to two separate constructions must compare equal without shared storage,
    // and one added full stop in the original must be noticed.
    const TranscriptEntry edited(id, ReferenceDate{2}, polished, 1.0, lower);
    EXPECT_EQ(edited, TranscriptEntry(id, ReferenceDate{2}, polished, 1.0, lower));
    EXPECT_FALSE(edited == TranscriptEntry(id, ReferenceDate{2}, polished, 1.0, lower + u'.'));
    // Here composed and decomposed originals count as equal, while sameOriginalText answers false
    // for such a pair in the table above.
    EXPECT_EQ(TranscriptEntry(id, ReferenceDate{2}, polished, 1.0, QStringLiteral(u"caf\u00E9 ") + lower),
              TranscriptEntry(id, ReferenceDate{2}, polished, 1.0, QStringLiteral(u"cafe\u0301 ") + lower));
}

TEST(TranscriptEntry, TheRawTranscriptCountsOnlyWhenItDiffersFromTheText)
{
    // The text is "Polished." in each case. An absent original and an identical one both give
    // false. An empty original differs from the text and so counts, as does one that differs only
    // in the case of one letter.
    const struct {
        const char* name;
        std::optional<QString> original;
        bool raw;
    } cases[] = {
        {"absent", std::nullopt, false},
        {"the same", QStringLiteral("Polished."), false},
        {"different", QStringLiteral("polished"), true},
        {"lower-cased", QStringLiteral("polished."), true},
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
    // The reference comes from a separate fresh counter, so it cannot be affected by anything the
    // shared one remembers.
    const qint64 words = text::WordCounter().count(entry.text());
    EXPECT_EQ(entry.wordCount(counter), words);
    const TranscriptEntry copy = entry;
    EXPECT_EQ(copy.wordCount(counter), words);
    // The new text needs its own count: a count carried over from the source entry would be wrong
    // here, and counting the edited entry must leave the source's answer as it was.
    const TranscriptEntry edited = entry.withText(QStringLiteral("one two"));
    EXPECT_EQ(edited.wordCount(counter), 2);
    EXPECT_EQ(entry.wordCount(counter), words);
    EXPECT_EQ(TranscriptEntry().wordCount(counter), 0);
}

// One encoding holds all of an entry's texts: the smallest that holds each.
TEST(TranscriptEntry, HoldsItsTextsInTheSmallestEncodingThatHoldsThemAll)
{
    const auto fields = [](const QString& text, const std::optional<QString>& original,
                           const std::optional<QString>& note) {
        return TranscriptEntry::Fields{newUuid(), ReferenceDate{1}, text, 1.0, original, note};
    };
    // One character can decide for all texts of an entry: a Burmese note takes a Latin-1 text into
    // the byte table, and U+10A0, the first code point past the Myanmar block, takes the dictated
    // text out of it. That text needs 77 bytes in UTF-8 against 96 in UTF-16. In the last case
    // UTF-16 wins: 19 units of three UTF-8 bytes each make 57 bytes against 38.
    const struct {
        const char* name;
        TranscriptEntry::Fields fields;
        CompactEncoding expected;
    } cases[] = {
        {"English", fields(QStringLiteral("send it"), QStringLiteral("send it"), std::nullopt),
         CompactEncoding::latin1},
        {"dictated beside Burmese", fields(dictated, std::nullopt, std::nullopt), CompactEncoding::byteTable},
        {"dictated, raw as an edit", fields(dictated, dictated.toLower(), QStringLiteral("kept")),
         CompactEncoding::byteTable},
        {"Latin-1 text, Burmese note", fields(QStringLiteral(u"caf\u00E9"), std::nullopt, burmese),
         CompactEncoding::byteTable},
        {"a raw out of the table", fields(dictated, dictated + QChar(0x10A0), std::nullopt),
         CompactEncoding::utf8},
        {"a note opening with a byte order mark", fields(burmese, std::nullopt, QChar(0xFEFF) + burmese),
         CompactEncoding::utf16},
    };
    for (const auto& c : cases) {
        const TranscriptEntry entry(c.fields);
        // The encoding is read from the text's view but speaks for the original and the note too.
        // The fields are then checked again, since a small encoding is worth nothing if it does
        // not read back exactly.
        EXPECT_EQ(entry.textView().encoding(), c.expected) << c.name;
        expectFields(entry, c.fields, c.name);
    }
}
