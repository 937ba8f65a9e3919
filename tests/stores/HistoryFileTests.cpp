/*
 * Checks the history file in both directions against the general JSON code, which serves as the
 * reference. For reading, a quick reader may decline a file, but an answer must equal what the
 * general reader gives; this is tried on fixed documents and on randomly damaged copies of them.
 * For writing, the streamed bytes must equal those of the encoded JSON tree, first through
 * TranscriptHistory and then through encodeHistoryFile. The last test also reads its bytes back
 * and writes them again.
 */
#include "stores/HistoryFileReader.h"
#include "stores/HistoryFileWriter.h"
#include "stores/TranscriptHistory.h"
#include "stores/VersionedArchive.h"

#include "StoreTestSupport.h"
#include "support/FakeClock.h"

#include "core/Uuid.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace olvarin;

namespace {

// The history file as the general JSON reader reads it; throws JsonFormatError.
std::vector<TranscriptEntry> readGenerally(const QByteArray& bytes)
{
    return decodeVersionedArchive<TranscriptEntry>(bytes, QStringLiteral("entries"), transcriptEntryFromJson);
}

// Comparing bytes tells -0.0 from 0.0, which == does not; the documents below contain both forms
// of zero.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Two absent values are equal, and an absent one differs from any present one, including zero. The
// values are read only once both are known to be there.
bool sameBits(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}

// Exactly equal, to the code unit and the bit: no canonical equivalence.
void expectIdentical(const std::vector<TranscriptEntry>& a, const std::vector<TranscriptEntry>& b)
{
    // Ends this function on a mismatch, since the loop below indexes both lists by the length of
    // the first.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].id(), b[i].id());
        EXPECT_TRUE(sameBits(a[i].createdAt().seconds, b[i].createdAt().seconds)) << a[i].createdAt().seconds;
        EXPECT_EQ(a[i].text(), b[i].text());
        EXPECT_TRUE(sameBits(a[i].duration(), b[i].duration()));
        EXPECT_EQ(a[i].originalText(), b[i].originalText());
        EXPECT_EQ(a[i].formattingNote(), b[i].formattingNote());
    }
}

// Raw UTF-8, spliced unescaped into one of the documents. It has to stay above them: objects at
// namespace scope are initialized in order of definition, and that document is put together from
// it at start-up.
const QByteArray burmeseHello =
    QStringLiteral(u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B").toUtf8();

// Documents both readers must read alike: everything the store writes, and
// what other writers may produce (member order, spacing, escapes, nulls,
// unknown members, number forms).
const QByteArray documents[] = {
    R"({"version":1,"entries":[]})",
    " \t\r\n{ \"entries\" : [ ] , \"version\" : 1.0 } \n",
    R"({"version":1e0,"entries":[{"id":"0a1b2c3d-0000-4000-8000-00000000000b","createdAt":-0,"text":"","duration":-0.0}]})",
    R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000B","createdAt":787654321.125,"text":"Send it to a\/b \"now\"","duration":3.5,"originalText":"send it to a\/b now","formattingNote":"Kept the original."}]})",
    R"({"version":1,"entries":[{"text":"\u1019\u1004\ud83d\ude00\u0000\b\f\n\r\t\\","createdAt":-1.25e2,"id":"0A1B2C3D-0000-4000-8000-00000000000A","duration":null,"originalText":null,"formattingNote":null,"extra":[1,-2.5e3,true,false,null,{"a":[{}]},"x\"y"]}],"more":{"nested":[[]]}})",
    QByteArray(
        R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000C","createdAt":1E+2,"text":")") +
        burmeseHello + "\xF0\x9F\x98\x80\xEF\xBB\xBF" + R"(","duration":0.1,"originalText":")" +
        burmeseHello +
        R"("},{"id":"0A1B2C3D-0000-4000-8000-00000000000C","createdAt":12345678901234567890,"text":"later duplicate","duration":1.5e-7}]})",
    R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000D","createdAt":999999999999999999,"text":"a","duration":-1}]})",
    R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000D","createdAt":1e400,"text":"a"}]})",
    R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000D","createdAt":4.9e-324,"text":"a","duration":1e-400}]})",
    R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000D","createdAt":0.000000000000000000000000000000000000000000001,"text":"\uFFFF\uFDD0"}]})",
    "{\"version\":1,\"entries\":[{\"id\":\"0A1B2C3D-0000-4000-8000-00000000000D\",\"createdAt\":1,\"text\":"
    "\"\xEF\xBF\xBF\xF4\x8F\xBF\xBF\"}]}",
    // Shorter texts after longer ones, fields present then absent, and texts
    // that begin with an escaped byte order mark.
    R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000E","createdAt":3,"text":"a longer text first, with \"escapes\"","originalText":"an original","formattingNote":"a note"},{"id":"0A1B2C3D-0000-4000-8000-00000000000F","createdAt":2,"text":"ab","originalText":"x"},{"id":"0A1B2C3D-0000-4000-8000-000000000010","createdAt":1,"text":"\uFEFFmarked","formattingNote":"\uFEFF"},{"id":"0A1B2C3D-0000-4000-8000-000000000011","createdAt":0,"text":""}]})",
    // A raw transcript the same as its text, with and without a note after it.
    R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-000000000014","createdAt":2,"text":"same words","originalText":"same words","formattingNote":"after"},{"id":"0A1B2C3D-0000-4000-8000-000000000015","createdAt":1,"text":"\u1019 same","originalText":"\u1019 same"}]})",
    "{\"version\":1,\"entries\":[{\"id\":\"0A1B2C3D-0000-4000-8000-000000000012\",\"createdAt\":1,\"text\":"
    "\"\xEF\xBB\xBFmarked\",\"originalText\":\"\xEF\xBB\xBF\"},{\"id\":\"0A1B2C3D-0000-4000-8000-"
    "000000000013\","
    "\"createdAt\":0,\"text\":\"plain\"}]}",
};

// The first reader, when it answers, must give what the general reader gives.
void expectReadAlike(const QByteArray& bytes)
{
    // No answer means that the quick reader declined, which is allowed for any input. A reader
    // that always declined would therefore pass here, so the callers have to demand an answer
    // where one is due.
    const std::optional<std::vector<TranscriptEntry>> quick = readWellFormedHistory(bytes);
    if (!quick)
        return;
    // The general reader reports a bad file by throwing. Reaching the handler means that the quick
    // reader had accepted the same bytes, which is the more serious disagreement, so the bytes go
    // into the message.
    try {
        expectIdentical(*quick, readGenerally(bytes));
    } catch (const JsonFormatError& error) {
        ADD_FAILURE() << "read quickly but rejected generally (" << error.what()
                      << "): " << bytes.toStdString();
    }
}

} // namespace

TEST(HistoryFile, QuickReaderReadsWhatTheStoreWritesLikeTheGeneralReader)
{
    for (const QByteArray& document : documents) {
        SCOPED_TRACE(document.toStdString());
        expectReadAlike(document);
    }
    // The store's own files never need the general reader.
    for (const int i : {0, 1, 3, 4, 11, 12}) {
        // expectReadAlike is content with a refusal, so these documents are asked for an answer
        // explicitly. The numbers are positions in the array above: a document inserted before one
        // of them shifts those after it, and the list has to follow.
        SCOPED_TRACE(documents[i].toStdString());
        EXPECT_TRUE(readWellFormedHistory(documents[i]).has_value());
    }
}

// Damaged and unusual variants of well-formed files: wherever the quick
// reader answers, its entries equal the general reader's, and it never
// accepts what the general reader rejects.
TEST(HistoryFile, QuickReaderNeverDisagreesWithTheGeneralReaderOnDamagedFiles)
{
    // Mixes JSON punctuation and number parts with broken text. There are unpaired surrogate
    // escapes, a lead byte and a continuation byte on their own, an overlong form (C0 AF), an
    // encoded surrogate (ED A0 80) and a value above U+10FFFF (F4 90 80 80). The member names can
    // produce duplicate or misplaced members, and the last piece a second version. The NUL is
    // built with a length, because a literal would end at it and be empty.
    const QByteArray pieces[] = {"\"",
                                 "\\",
                                 "/",
                                 "{",
                                 "}",
                                 "[",
                                 "]",
                                 ",",
                                 ":",
                                 " ",
                                 "\n",
                                 "\t",
                                 "\x0B",
                                 "-",
                                 "+",
                                 ".",
                                 "e",
                                 "0",
                                 "1",
                                 "9",
                                 "null",
                                 "true",
                                 "n",
                                 "\\u",
                                 "\\ud800",
                                 "\\udc00",
                                 "\xC3",
                                 "\x80",
                                 "\xC0\xAF",
                                 "\xED\xA0\x80",
                                 "\xF4\x90\x80\x80",
                                 "\xEF\xBF\xBE",
                                 "\xFF",
                                 QByteArray(1, '\0'),
                                 "\"id\"",
                                 "\"text\"",
                                 "\"version\":2"};
    // A fixed seed makes the 50000 rounds the same on each run, so a failing document turns up
    // again.
    std::mt19937 random(17);
    for (int round = 0; round < 50000; ++round) {
        // A copy, so the damage of one round does not carry over into the next.
        QByteArray bytes = documents[random() % std::size(documents)];
        // One to three edits, each applied to the result of the one before, so a document can be
        // broken in several places or, now and then, repaired.
        for (int edits = 1 + int(random() % 3); edits > 0; --edits) {
            // The added one allows the position after the last byte, where a piece can be
            // appended.
            const qsizetype at = qsizetype(random() % (bytes.size() + 1));
            const QByteArray& piece = pieces[random() % std::size(pieces)];
            switch (random() % 3) {
            case 0:
                bytes.insert(at, piece);
                break;
            case 1:
                // One to four bytes go, without regard to character limits, so a multi-byte
                // character or an escape can be cut in half.
                bytes.remove(at, 1 + qsizetype(random() % 4));
                break;
            default:
                // Overwrites as many bytes as the piece has, which damages the content and leaves
                // the length alone, except near the end.
                bytes.replace(at, piece.size(), piece);
                break;
            }
        }
        expectReadAlike(bytes);
        // Stops at the first document that fails; otherwise one mistake in a reader could fill the
        // log from thousands of rounds.
        if (::testing::Test::HasFailure())
            return;
    }
}

// The store streams its file instead of building a JSON tree; the bytes must
// be those of the tree, for every kind of text and number.
TEST(HistoryFile, StreamedFileHasTheBytesOfTheJsonTree)
{
    // Between them the texts need escapes for quotes, backslashes and control characters, hold
    // characters of two, three and four UTF-8 bytes, include surrogates without a partner, and can
    // be empty.
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral("quote \" backslash \\ slash / and\ncontrol\x01\x1F"),
        QStringLiteral(u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B \U0001F600 caf\u00E9"),
        QStringLiteral("unpaired ") + QChar(0xD800) + QStringLiteral(" and ") + QChar(0xDC00),
        QString(),
        // One byte a character in memory.
        QStringLiteral(u"\u201CSend\u201D it to Thiha\u2019s caf\u00E9 \u2014 \u1019\u1004\u103A\u1039\u1002"
                       u"\u101C\u102C\u1015\u102B\u2026\u00A0\u200B\t\"\\"),
        QStringLiteral(u"\u1000\u103D\u1014\u103A\u1015\u103B\u1030\u1010\u102C"),
    };
    // Whole, fractional, negative, very large and very small values, since the written form of a
    // number depends on its size and its fraction.
    const double numbers[] = {0, 787654321.125, 0.1, 1e21, 1e15, 123456789012345.0, -2.5, 1.5e-7, 3};
    std::vector<TranscriptEntry> entries;
    // Seven texts and nine numbers go round at different speeds and meet again only after 63
    // entries, so no two of the 40 have the same pairing.
    for (size_t i = 0; i < 40; ++i) {
        TranscriptEntry::Fields entry{newUuid(),
                                      ReferenceDate{numbers[i % std::size(numbers)] + double(i)},
                                      texts[i % std::size(texts)],
                                      std::nullopt,
                                      std::nullopt,
                                      std::nullopt};
        // Odd entries have a duration. It is taken unchanged, unlike the date, which has i added:
        // 1.5e-7 reaches the file as such only here. Twenty odd entries are enough to go through
        // the nine numbers.
        if (i % 2)
            entry.duration = numbers[(i / 2) % std::size(numbers)];
        // Has to come before the next condition, which overrides it: entry 7 first gets another
        // text from the list and then its own.
        if (i % 3)
            entry.originalText = texts[(i + 1) % std::size(texts)];
        // Without polishing the raw transcript is the text itself.
        if (i % 7 == 0)
            entry.originalText = entry.text;
        if (i % 5 == 0)
            entry.formattingNote = texts[(i + 2) % std::size(texts)];
        entries.emplace_back(entry);
    }

    QTemporaryDir folder;
    test::FakeClock clock;
    const QString path = folder.path() + QStringLiteral("/history.json");
    TranscriptHistory history(path, clock, QTimeZone::utc());
    for (const TranscriptEntry& entry : entries)
        history.add(entry);
    // The file is read from disk below, so what the store still has to write must be out first.
    history.flush();

    // Built from the store's own list and not from the local one, so both sides have the same
    // entries in the same order.
    const QByteArray expected =
        encodeVersionedArchive(history.entries(), QStringLiteral("entries"),
                               [](const TranscriptEntry& entry) { return toJson(entry); });
    EXPECT_EQ(test::fileBytes(path), expected);
}

// The entry object built from the fields as they were given, not from what
// an entry keeps of them.
JsonValue fieldsToJson(const TranscriptEntry::Fields& fields)
{
    // The order of the members matters, because the result is compared as bytes. Optional fields
    // are left out when absent instead of being written as null, while a present but empty text is
    // written as an empty string.
    JsonValue::Object object{
        {QStringLiteral("id"), JsonValue::uuid(fields.id)},
        {QStringLiteral("createdAt"), JsonValue::date(fields.createdAt)},
        {QStringLiteral("text"), fields.text},
    };
    if (fields.duration)
        object.emplace_back(QStringLiteral("duration"), *fields.duration);
    if (fields.originalText)
        object.emplace_back(QStringLiteral("originalText"), *fields.originalText);
    if (fields.formattingNote)
        object.emplace_back(QStringLiteral("formattingNote"), *fields.formattingNote);
    return object;
}

// Raw transcripts are held as edits of their texts where that is smaller;
// the file still has the bytes of the fields as given, and what is read
// from it writes the same bytes again (the file's UTF-8 holds no lone
// surrogate, so those read back as the file has them).
TEST(HistoryFile, RawTranscriptsAreWrittenAsTheyCameHoweverTheyAreHeld)
{
    // Plain ASCII, accented Latin, Myanmar with an emoji made of two surrogate pairs, a lone
    // surrogate, NUL characters and an empty text: raw transcripts must survive being held as
    // edits of each kind.
    const QString texts[] = {
        QStringLiteral("Please send the report to Thiha before Friday, and copy Mya on it."),
        QStringLiteral(u"Caf\u00E9 cr\u00E8me at three o'clock, thanks."),
        QStringLiteral(
            u"Send \u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B to Mya \U0001F44B\U0001F3FD now."),
        QStringLiteral("Unpaired ") + QChar(0xD800) + QStringLiteral(" and NUL ") + QChar(0) +
            QStringLiteral(" here."),
        QString(),
        QStringLiteral(u"\u201CSend\u201D \u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B to "
                       u"Thiha\u2019s caf\u00E9 \u2014 NUL ") +
            QChar(0) + QStringLiteral(u" now\u2026"),
    };
    // Goes from no raw transcript and an identical one, through small edits at the ends and in the
    // middle, to texts with nothing in common. The removal takes nine units from position 5, which
    // in the third text is exactly the Myanmar word. The last one puts a lone surrogate in front
    // and a NUL behind, so the edit touches both ends.
    const std::function<std::optional<QString>(const QString&)> raws[] = {
        [](const QString&) { return std::nullopt; },
        [](const QString& text) { return text; },
        [](const QString& text) { return text.toLower(); },
        [](const QString& text) {
            return QStringLiteral("um so ") + text.toLower() + QStringLiteral(" you know");
        },
        [](const QString& text) { return QString(text).remove(5, 9); },
        [](const QString& text) { return QString(text).replace(4, 3, QStringLiteral("gonna")); },
        [](const QString&) { return QStringLiteral("nothing like it"); },
        [](const QString&) { return QString(); },
        [](const QString& text) { return QString(QChar(0xDC00)) + text + QChar(0); },
    };
    std::vector<TranscriptEntry::Fields> fields;
    std::vector<TranscriptEntry> entries;
    // Six texts and nine raw forms make 54 pairs. The text changes with each entry and the raw
    // form after every six, so 162 entries go through the pairs three times.
    for (size_t i = 0; i < 3 * std::size(texts) * std::size(raws); ++i) {
        const QString& text = texts[i % std::size(texts)];
        TranscriptEntry::Fields entry{newUuid(),
                                      ReferenceDate{787654321.125 - double(i)},
                                      text,
                                      1.5 + double(i),
                                      raws[(i / std::size(texts)) % std::size(raws)](text),
                                      std::nullopt};
        // 54 leaves 2 when divided by 4, so a pair at an even position comes round both with and
        // without a note.
        if (i % 4 == 0)
            entry.formattingNote = texts[(i + 1) % std::size(texts)];
        // Keeps the fields as given beside the entry built from them, because the entry may hold
        // its raw transcript in another form.
        fields.push_back(entry);
        entries.emplace_back(entry);
    }

    const QByteArray bytes = encodeHistoryFile(entries);
    // Encoding the entries on both sides would hide a change made while building them; the
    // expected bytes therefore come from the untouched fields.
    EXPECT_EQ(bytes, encodeVersionedArchive(fields, QStringLiteral("entries"), fieldsToJson));
    const std::optional<std::vector<TranscriptEntry>> read = readWellFormedHistory(bytes);
    // The quick reader must not decline a file written by encodeHistoryFile, and the result is
    // dereferenced on the next line.
    ASSERT_TRUE(read);
    EXPECT_EQ(encodeHistoryFile(*read), bytes);
}
