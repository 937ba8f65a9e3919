/*
 * Checks that texts are stored in the smallest encoding that keeps them exact, and that they read
 * back unit for unit. Each case goes through smallestExactEncoding, which picks one encoding for
 * all its texts and fills in their lengths; encode then writes the texts back to back and makes a
 * view of each. Those lengths hold only for the encoding chosen with them. The other tests go
 * through the byte table over all 16-bit units and compare views across encodings.
 */
#include "core/CompactText.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <vector>

using namespace olvarin;

namespace {

// Nine units, all in the byte table: 9 bytes there, 18 in UTF-16 and 27 in UTF-8.
const QString burmese = QStringLiteral(u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B");
// 39 ASCII units and 9 Burmese ones: 48 bytes in the table, 66 in UTF-8 and 96 in UTF-16. The
// English is what makes UTF-8 smaller than UTF-16 once a character falls outside the table.
const QString mixed =
    QStringLiteral("please send the report to Thiha ") + burmese + QStringLiteral(" thanks");

// Repeats whole copies, so the result may run past size. The text must not be empty when size is
// above zero, or the loop would not end.
QString longer(const QString& text, qsizetype size)
{
    QString repeated;
    while (repeated.size() < size)
        repeated += text;
    return repeated;
}

// Lets a failed comparison print a name instead of a number. The switch has no default, so a
// compiler can warn when an encoding is added without a name.
const char* nameOf(CompactEncoding encoding)
{
    switch (encoding) {
    case CompactEncoding::latin1:
        return "Latin-1";
    case CompactEncoding::utf8:
        return "UTF-8";
    case CompactEncoding::utf16:
        return "UTF-16";
    case CompactEncoding::byteTable:
        return "byte table";
    }
    return "?";
}

// The texts are judged together: a single one outside an encoding rules that encoding out for all
// of them.
struct EncodingCase {
    const char* name;
    std::vector<QString> texts;
    CompactEncoding expected;
};

// Latin-1 wins where it fits, even when the table would be as small; then comes the table, then
// the smaller exact one of UTF-8 and UTF-16. U+10A0 before the nine Burmese units takes 30 bytes
// in UTF-8 and 20 in UTF-16, so UTF-16 is expected; U+105A before the mixed text takes 69 against
// 98, so UTF-8 is. A lone surrogate has no valid UTF-8 form and needs UTF-16.
const EncodingCase encodingCases[] = {
    {"empty", {QString()}, CompactEncoding::latin1},
    {"no texts at all", {}, CompactEncoding::latin1},
    {"ASCII", {QStringLiteral("send it")}, CompactEncoding::latin1},
    {"Latin-1 the table also holds", {QStringLiteral(u"caf\u00E9 \u00A0")}, CompactEncoding::latin1},
    {"pure Burmese", {burmese}, CompactEncoding::byteTable},
    {"English beside Burmese", {mixed}, CompactEncoding::byteTable},
    {"typographic marks beside Burmese",
     {QStringLiteral(u"\u201Cquoted\u201D \u2018single\u2019 it\u2019s \u2013 \u2014 wait\u2026 \u00A0\u200B"
                     u"\u200C\u200D ") +
      burmese},
     CompactEncoding::byteTable},
    {"loanword letters and signs beside Burmese",
     {QStringLiteral(u"caf\u00E9 na\u00EFve \u00C9clair 20\u00B0 \u00A35 \u20AC5 \u2022 \u00ABx\u00BB ") +
      burmese},
     CompactEncoding::byteTable},
    {"NUL and controls beside Burmese",
     {QChar(0) + QStringLiteral("\t\r\n\x7F") + burmese},
     CompactEncoding::byteTable},
    {"the first and last Myanmar characters in the table",
     {QStringLiteral(u"\u1000\u1059")},
     CompactEncoding::byteTable},
    {"texts together, each in the table",
     {burmese, QStringLiteral(u"\u00E9"), QString()},
     CompactEncoding::byteTable},
    {"a text over 64 KiB", {longer(mixed, 70'000)}, CompactEncoding::byteTable},
    // Characters just outside the table.
    {"the first Myanmar character past the table",
     {QStringLiteral(u"\u105A") + mixed},
     CompactEncoding::utf8},
    {"past the Myanmar block", {QStringLiteral(u"\u10A0") + mixed}, CompactEncoding::utf8},
    {"U+0080 beside English and Burmese", {QStringLiteral(u"\u0080") + mixed}, CompactEncoding::utf8},
    {"a Latin-1 letter not in the table beside English and Burmese",
     {QStringLiteral(u"\u00FF") + mixed},
     CompactEncoding::utf8},
    {"one text out of the table", {mixed, QStringLiteral(u"\u00E5")}, CompactEncoding::utf8},
    {"a byte order mark inside", {QStringLiteral("a") + QChar(0xFEFF) + mixed}, CompactEncoding::utf8},
    {"mostly Burmese past the table, smaller in UTF-16",
     {QStringLiteral(u"\u10A0") + burmese},
     CompactEncoding::utf16},
    {"a byte order mark at the start", {QChar(0xFEFF) + burmese}, CompactEncoding::utf16},
    {"a lone surrogate", {burmese + QChar(0xD800)}, CompactEncoding::utf16},
    {"emoji", {QStringLiteral(u"ok \U0001F600 ") + burmese}, CompactEncoding::utf16},
};

// The texts encoded one after another, as an entry's block holds them.
struct Encoded {
    QByteArray bytes;
    // These point into bytes, which must stay alive and unchanged while they are used. Returning
    // the struct keeps them valid, because a moved QByteArray keeps its buffer.
    std::vector<CompactTextView> views;
};

// Needs one length for each text, counted in units of the given encoding: the Burmese text has
// length 9 in UTF-16 and takes 18 bytes, but length 27 in UTF-8.
Encoded encode(const std::vector<QString>& texts, CompactEncoding encoding,
               std::span<const qsizetype> lengths)
{
    Encoded encoded;
    qsizetype bytes = 0;
    for (size_t i = 0; i < texts.size(); ++i)
        bytes += lengths[i] * (encoding == CompactEncoding::utf16 ? 2 : 1);
    encoded.bytes.resize(bytes);
    // Taken after the resize, which could move the buffer. Nothing may resize it from here on, as
    // both this pointer and the views refer to it.
    char* at = encoded.bytes.data();
    for (size_t i = 0; i < texts.size(); ++i) {
        // The returned end is where the next text starts, with no separator. Comparing it with the
        // view's size catches a length that does not match what was written.
        char* const end = encodeText(texts[i], encoding, at);
        encoded.views.emplace_back(at, lengths[i], encoding);
        EXPECT_EQ(encoded.views.back().size_bytes(), end - at);
        at = end;
    }
    // The texts must fill the block exactly, with no byte over.
    EXPECT_EQ(at, encoded.bytes.constData() + encoded.bytes.size());
    return encoded;
}

} // namespace

TEST(CompactText, ChoosesTheSmallestEncodingAndReadsBackEveryCodeUnit)
{
    for (const EncodingCase& c : encodingCases) {
        SCOPED_TRACE(c.name);
        std::vector<QStringView> views(c.texts.begin(), c.texts.end());
        // Starts as zeros and is filled in by the call below.
        std::vector<qsizetype> lengths(c.texts.size());
        const CompactEncoding encoding = smallestExactEncoding(views, lengths);
        EXPECT_STREQ(nameOf(encoding), nameOf(c.expected));
        const Encoded encoded = encode(c.texts, encoding, lengths);
        // Not empty at first and reused for each text, so a conversion that appended, or kept an
        // old tail, would fail the comparison.
        QString buffer = QStringLiteral("left over from an earlier text");
        for (size_t i = 0; i < c.texts.size(); ++i) {
            const CompactTextView view = encoded.views[i];
            EXPECT_EQ(view.encoding(), encoding);
            EXPECT_EQ(utf16(view, buffer), QStringView(c.texts[i]));
            EXPECT_EQ(view.toString(), c.texts[i]);
            EXPECT_TRUE(view == CompactTextView(c.texts[i]));
            // The table takes one byte for each UTF-16 unit, so both sizes agree; a UTF-8 view
            // counts bytes and can be longer than its text.
            if (encoding == CompactEncoding::byteTable) {
                EXPECT_EQ(view.size(), c.texts[i].size());
            }
        }
    }
}

TEST(CompactText, TheByteTableHoldsEachOfItsCharactersInItsOwnByte)
{
    std::vector<bool> seen(256);
    int held = 0;
    // The counter is wider than 16 bits because a char16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const std::optional<uchar> byte = ByteTableView::byteOf(char16_t(unit));
        if (!byte)
            continue;
        ++held;
        EXPECT_FALSE(seen[*byte]) << "byte " << int(*byte) << " twice";
        seen[*byte] = true;
        EXPECT_EQ(ByteTableView::unitOf(*byte), unit) << "byte " << int(*byte);
    }
    // 256 units with no byte used twice fill all 256 bytes, so the mapping is one to one in both
    // directions.
    EXPECT_EQ(held, 256);
    // NUL is among them: the optional tells a unit held in byte 0 from one that is not held.
    for (char16_t unit : {u'\0', u'A', u'\x7F', u'\u1000', u'\u103A', u'\u1059', u'\u2019', u'\u00E9'})
        EXPECT_TRUE(ByteTableView::byteOf(unit)) << int(unit);
    for (char16_t unit :
         {u'\u0080', u'\u00FF', u'\u0FFF', u'\u105A', u'\u109F', u'\u10A0', u'\uFEFF', char16_t(0xD800)})
        EXPECT_FALSE(ByteTableView::byteOf(unit)) << int(unit);
}

// Views of one text in different encodings are equal; views one code unit
// apart are not, whichever encodings hold them.
TEST(CompactText, ViewsCompareByTheirCodeUnitsWhateverTheirEncoding)
{
    const QString text = QStringLiteral(u"caf\u00E9 ") + burmese;
    const QByteArray utf8 = text.toUtf8();
    // Each unit of this text is in the table, so its 14 units need exactly 14 bytes. The same text
    // takes 33 bytes in UTF-8, so equality cannot be decided by comparing sizes across encodings.
    QByteArray table(text.size(), Qt::Uninitialized);
    encodeText(text, CompactEncoding::byteTable, table.data());
    const CompactTextView inTable(table.constData(), table.size(), CompactEncoding::byteTable);
    EXPECT_TRUE(inTable == CompactTextView(text));
    EXPECT_TRUE(inTable == CompactTextView(QUtf8StringView(utf8)));
    EXPECT_TRUE(CompactTextView(QUtf8StringView(utf8)) == CompactTextView(text));

    // The same length with only the last unit changed, and the new unit is in the table too, so
    // the difference shows only if the comparison reaches the end.
    const QString other = text.chopped(1) + QChar(0x1000);
    QByteArray otherTable(other.size(), Qt::Uninitialized);
    encodeText(other, CompactEncoding::byteTable, otherTable.data());
    EXPECT_FALSE(inTable ==
                 CompactTextView(otherTable.constData(), otherTable.size(), CompactEncoding::byteTable));
    EXPECT_FALSE(inTable == CompactTextView(other));
    // A text that is merely the beginning of the other must not count as equal.
    EXPECT_FALSE(inTable == CompactTextView(text.chopped(1)));
    const QByteArray latin1 = QByteArrayLiteral("caf\xE9");
    EXPECT_TRUE(CompactTextView(QLatin1StringView(latin1)) == CompactTextView(QStringLiteral(u"caf\u00E9")));
    EXPECT_TRUE(CompactTextView() == CompactTextView(QString()));
}
