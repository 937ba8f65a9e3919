#include "pageshared/TextContainment.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace olvarin::pages {
namespace {

TEST(TextContainment, FoldsCaseAndLatinAccentsButKeepsMyanmarSigns)
{
    struct Case {
        const char16_t* text;
        const char16_t* query;
        bool contains;
    };
    const Case cases[] = {
        {u"Meeting at noon", u"MEETING", true},
        {u"Café au lait", u"cafe", true},
        {u"cafe", u"Café", true},
        // Decomposed and composed forms meet in the middle.
        {u"Cafe\u0301", u"caf\u00e9", true},
        // Full case folding: ß is ss.
        {u"Straße", u"STRASSE", true},
        {u"ΣΊΣΥΦΟΣ", u"σισυφος", true},
        {u"Ünïcödé", u"unicode", true},
        // Marks of the extended and supplement blocks go too.
        {u"a\u1AB0b\u1DC0c", u"abc", true},
        // Myanmar vowel signs, medials and tones are part of the word.
        {u"မင်္ဂလာပါ", u"မင်္ဂလာ", true},
        {u"ကို", u"က", true},
        {u"က", u"ကို", false},
        {u"ကြ", u"ကွ", false},
        {u"ပါ", u"ပ\u102C", false},
        {u"hello", u"", true},
        {u"", u"a", false},
        {u"abc", u"abd", false},
        // Outside the Basic Multilingual Plane.
        {u"ok 😀 then", u"😀 T", true},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QString query = QString::fromUtf16(c.query);
        EXPECT_EQ(TextContainment::contains(text, query), c.contains)
            << text.toStdString() << " / " << query.toStdString();
    }
}

TEST(TextContainment, AFoldedQueryServesManyTexts)
{
    const TextContainment search(QStringLiteral("RÉSUMÉ"));
    EXPECT_TRUE(search.isIn(QStringLiteral("my resume, attached")));
    EXPECT_FALSE(search.isIn(QStringLiteral("resum")));
    EXPECT_TRUE(search.isInFolded(TextContainment::fold(QStringLiteral("Résumé"))));
    EXPECT_TRUE(TextContainment(QStringLiteral("  ")).isIn(QStringLiteral("a  b")));
    EXPECT_TRUE(TextContainment(QString()).emptyQuery());
}

// Characters of the blocks the table folds and their neighbours, marks that
// reorder (Myanmar's stacked consonant, killer and dot below) and marks that
// are dropped, and characters the table leaves to ICU.
std::vector<char16_t> foldSamples()
{
    std::vector<char16_t> samples;
    for (char16_t c = 0x20; c < 0x2A0; ++c)
        samples.push_back(c);
    for (char16_t c = 0x1000; c < 0x10A0; ++c)
        samples.push_back(c);
    for (char16_t c = 0x2000; c < 0x2070; ++c)
        samples.push_back(c);
    for (char16_t c = 0xAA60; c < 0xAA80; ++c)
        samples.push_back(c);
    for (char16_t c : {0x0000, 0x0009, 0x000A, 0x20AC, 0x0300, 0x0301, 0x0327, 0x0345, 0x0391, 0x03A3, 0x0410,
                       0x1E9E, 0x1AB0, 0x20D0, 0xFE20, 0xFB01, 0x1F88, 0xD83D, 0xDE00})
        samples.push_back(c);
    return samples;
}

// The text in the history's byte table, when every character is in it.
std::optional<QByteArray> inByteTable(const QString& text)
{
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return ByteTableView::byteOf(c.unicode()); }))
        return std::nullopt;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    encodeText(text, CompactEncoding::byteTable, bytes.data());
    return bytes;
}

TEST(TextContainment, FoldingByTableGivesTheFormIcuGives)
{
    const std::vector<char16_t> samples = foldSamples();
    auto checkSame = [](const QString& text) {
        QString byTable;
        const bool folded = TextContainment::foldByTable(text, byTable);
        if (folded) {
            EXPECT_EQ(byTable, TextContainment::foldByIcu(text)) << text.toStdString();
        }
        EXPECT_EQ(TextContainment::fold(text), TextContainment::foldByIcu(text)) << text.toStdString();
        // The history's texts held in UTF-8 or Latin-1 fold alike.
        QString compact;
        if (QStringView(text).isValidUtf16()) {
            const QByteArray utf8 = text.toUtf8();
            EXPECT_EQ(TextContainment::foldByTable(QUtf8StringView(utf8), compact), folded)
                << text.toStdString();
            if (folded) {
                EXPECT_EQ(compact, byTable) << text.toStdString();
            }
        }
        if (const std::optional<QByteArray> table = inByteTable(text)) {
            EXPECT_EQ(
                TextContainment::foldByTable(
                    CompactTextView(table->constData(), table->size(), CompactEncoding::byteTable), compact),
                folded)
                << text.toStdString();
            if (folded) {
                EXPECT_EQ(compact, byTable) << text.toStdString();
            }
        }
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; })) {
            const QByteArray latin1 = text.toLatin1();
            EXPECT_EQ(TextContainment::foldByTable(QLatin1StringView(latin1), compact), folded)
                << text.toStdString();
            if (folded) {
                EXPECT_EQ(compact, byTable) << text.toStdString();
            }
        }
    };
    // Every pair, so that marks meet every neighbour in both orders.
    for (char16_t first : samples) {
        for (char16_t second : samples)
            checkSame(QString(QChar(first)) + QChar(second));
    }
    // Longer runs of Myanmar marks, Latin letters whose accents are dropped
    // between them, and words.
    const std::vector<char16_t> runs = {0x1000, 0x1037, 0x1039, 0x103A, 0x108D, 0x102F, 0x1026,
                                        0x00E9, 0x0301, 0x00C5, 0x0041, 0x0020, 0x00DF, 0x2019};
    QRandomGenerator random(7);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int length = 3 + random.bounded(6);
        for (int i = 0; i < length; ++i)
            text += QChar(runs[size_t(random.bounded(int(runs.size())))]);
        checkSame(text);
    }
    for (const char16_t* text : {u"", u"Plain ASCII, UPPER and lower", u"Crème brûlée at the Café",
                                 u"Straße ŉ İstanbul", u"မင်္ဂလာပါ ကို ဥ် ဦ", u"“quoted” — dash… ‘single’"})
        checkSame(QString::fromUtf16(text));
}

TEST(TextContainment, FoldingByTableLeavesOtherScriptsToIcu)
{
    QString into;
    struct Case {
        const char16_t* text;
        bool byTable;
    };
    const Case cases[] = {
        {u"hello ကို “there”", true},
        {u"ΣΊΣΥΦΟΣ", false},
        {u"Привет", false},
        {u"Café", false},
        {u"ok 😀", false},
        // The dot below before the killer is their usual order; the other
        // order is reordered by decomposition.
        {u"က့်", true},
        {u"က့်", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextContainment::foldByTable(QString::fromUtf16(c.text), into), c.byTable)
            << QString::fromUtf16(c.text).toStdString();
}

// Burmese and English beside it, held one byte a character, are found by
// the queries that find them in UTF-16.
TEST(TextContainment, TextsInTheByteTableMatchAsInUtf16)
{
    const char16_t* texts[] = {
        u"မင်္ဂလာပါ",
        u"please send the report to Thiha မင်္ဂလာပါ ကို",
        u"“Café” — ကျေးဇူး… it’s Thiha’s",
        u"naïve ÉCLAIR ၁၂၃ ၊ ။",
        u"က့် ok ​there",
    };
    const char16_t* queries[] = {u"မင်္ဂလာ", u"ကို",      u"က",     u"thiha", u"THIHA’S",  u"cafe",
                                 u"café",  u"éclair", u"naive", u"၁၂",    u"ok there", u"ok ​there",
                                 u"ကျေး…", u"x",      u""};
    QString folded;
    int found = 0;
    for (const char16_t* text : texts) {
        const QString utf16 = QString::fromUtf16(text);
        const std::optional<QByteArray> table = inByteTable(utf16);
        ASSERT_TRUE(table) << utf16.toStdString();
        ASSERT_TRUE(TextContainment::foldByTable(
            CompactTextView(table->constData(), table->size(), CompactEncoding::byteTable), folded))
            << utf16.toStdString();
        for (const char16_t* query : queries) {
            const TextContainment containment(QString::fromUtf16(query));
            const bool inTable = containment.emptyQuery() || containment.isInFolded(folded);
            EXPECT_EQ(inTable, containment.isIn(utf16))
                << utf16.toStdString() << " / " << QString::fromUtf16(query).toStdString();
            found += inTable ? 1 : 0;
        }
    }
    // Both answers occur.
    EXPECT_GT(found, int(std::size(texts)));
    EXPECT_LT(found, int(std::size(texts) * std::size(queries)));
}

// A text held one byte a character, in Latin-1 or the byte table, and its
// code units.
struct ByteText {
    QByteArray bytes;
    CompactEncoding encoding;

    CompactTextView view() const { return CompactTextView(bytes.constData(), bytes.size(), encoding); }
    QString utf16() const
    {
        QString text;
        for (const char byte : bytes)
            text += QChar(encoding == CompactEncoding::latin1 ? char16_t(uchar(byte))
                                                              : ByteTableView::unitOf(uchar(byte)));
        return text;
    }
};

// Read straight from the bytes, a text answers exactly when the table folds
// each of its characters to one code unit, and then as its folded form does.
TEST(TextContainment, TextsHeldOneByteACharacterAnswerFromTheirBytes)
{
    // Mostly letters, spaces and Myanmar's stacked marks in either order;
    // now and then any byte of the encoding, ß and accents among them.
    const QString common = QString::fromUtf16(u"aAbBhHtTiI ’\u1000\u1005\u102C\u102F\u1037\u1039\u103A");
    QRandomGenerator random(11);
    int answered = 0;
    int found = 0;
    int rounds = 0;
    for (const CompactEncoding encoding : {CompactEncoding::latin1, CompactEncoding::byteTable}) {
        const auto byteOf = [encoding](QChar c) -> std::optional<uchar> {
            if (encoding == CompactEncoding::latin1)
                return c.unicode() < 0x100 ? std::optional<uchar>(uchar(c.unicode())) : std::nullopt;
            return ByteTableView::byteOf(c.unicode());
        };
        const auto randomByte = [&] {
            if (random.bounded(10) > 0) {
                if (const std::optional<uchar> byte = byteOf(common[random.bounded(common.size())]))
                    return char(*byte);
            }
            return char(random.bounded(256));
        };
        for (int round = 0; round < 20000; ++round, ++rounds) {
            ByteText text{{}, encoding};
            const int length = random.bounded(24);
            for (int i = 0; i < length; ++i)
                text.bytes += randomByte();
            // A stretch of the text itself, its case changed, or a few random characters.
            QString query;
            if (length > 0 && random.bounded(2) == 0) {
                const int from = random.bounded(length);
                query = text.utf16().mid(from, 1 + random.bounded(length - from));
                query = random.bounded(2) == 0 ? query.toUpper() : query;
            } else {
                for (int i = 1 + random.bounded(3); i > 0; --i)
                    query += text.encoding == CompactEncoding::latin1
                                 ? QChar(char16_t(uchar(randomByte())))
                                 : QChar(ByteTableView::unitOf(uchar(randomByte())));
            }
            const TextContainment containment(query);
            QString folded;
            const bool oneUnitEach =
                TextContainment::foldByTable(text.view(), folded) && folded.size() == text.bytes.size();
            const std::optional<bool> answer = containment.isInByteText(text.view());
            const std::string shown = text.utf16().toStdString() + " / " + query.toStdString();
            ASSERT_EQ(answer.has_value(), oneUnitEach && !containment.emptyQuery()) << shown;
            if (answer) {
                ASSERT_EQ(*answer, containment.isIn(text.utf16())) << shown;
                ++answered;
                found += *answer ? 1 : 0;
            }
        }
    }
    // Most texts answer from their bytes, with both answers.
    EXPECT_GT(answered, rounds / 2);
    EXPECT_GT(found, answered / 4);
    EXPECT_LT(found, answered * 3 / 4);
}

TEST(TextContainment, QueriesReadFromBytesUpToSixtyFourCodeUnits)
{
    const QByteArray text = QByteArray("x").repeated(10) + QByteArray("ab").repeated(40);
    const CompactTextView view(text.constData(), text.size(), CompactEncoding::latin1);
    struct Case {
        QString query;
        std::optional<bool> fromBytes;
        bool contained;
    };
    const QString ab = QStringLiteral("ab");
    const Case cases[] = {
        {QStringLiteral("AB").repeated(32), true, true},
        {QStringLiteral("x") + ab.repeated(31) + QStringLiteral("a"), true, true},
        {ab.repeated(31) + QStringLiteral("ax"), false, false},
        // Longer queries are left to the folded form.
        {QStringLiteral("x") + ab.repeated(32), std::nullopt, true},
        {QString(), std::nullopt, true},
    };
    for (const Case& c : cases) {
        const TextContainment containment(c.query);
        EXPECT_EQ(containment.isInByteText(view), c.fromBytes) << c.query.toStdString();
        EXPECT_EQ(containment.isIn(QString::fromLatin1(text)), c.contained) << c.query.toStdString();
    }
}

} // namespace
} // namespace olvarin::pages
