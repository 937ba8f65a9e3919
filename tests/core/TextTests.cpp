/*
 * Pins down the Unicode rules of the text helpers and of Regex with Latin, Myanmar and emoji
 * samples. Each test calls the functions directly and shares no state with the others. Most
 * invisible and combining characters are written as escapes, so that the source shows exactly
 * which code points are meant.
 */
#include "core/Text.h"

#include <gtest/gtest.h>

using namespace olvarin;
using text::Range;
using namespace Qt::StringLiterals;

TEST(Text, CanonicalEquivalenceWithoutCaseFolding)
{
    // The same word in two spellings: é as one code point, or as e followed by a combining accent.
    // They have 4 and 5 code units, so a plain comparison would tell them apart.
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    EXPECT_TRUE(text::canonicallyEqual(composed, decomposed));
    EXPECT_EQ(text::nfc(decomposed), composed);
    EXPECT_FALSE(text::canonicallyEqual(QStringLiteral("Cafe"), QStringLiteral("cafe")));
    EXPECT_FALSE(text::canonicallyEqual(QStringLiteral(" cafe"), QStringLiteral("cafe")));
    // Full case folding can lengthen a text: the six letters of Straße become seven because ß
    // folds to ss.
    EXPECT_EQ(text::foldCase(QStringLiteral("Straße")), QStringLiteral("strasse"));
}

TEST(Text, GraphemesKeepMyanmarClustersTogether)
{
    // မြန်မာ: two syllables, each a base with medials, vowels and killer.
    const QStringList clusters = text::graphemes(QStringLiteral("မြန်မာ"));
    // Joining the clusters must give back the whole text, and having fewer clusters than code
    // units shows that some were grouped.
    EXPECT_EQ(clusters.join(QString()), QStringLiteral("မြန်မာ"));
    EXPECT_LT(clusters.size(), QStringLiteral("မြန်မာ").size());
    EXPECT_EQ(text::graphemeCount(QStringLiteral("e\u0301a")), 2);
    // The thumb and its skin tone are two code points in four UTF-16 units, yet they count as one
    // character.
    EXPECT_EQ(text::graphemeCount(QStringLiteral("👍🏽")), 1);
}

TEST(Text, WordBoundariesNextToMyanmarText)
{
    const QString sample = QStringLiteral("Hello မင်္ဂလာပါ, GPT-4 ok");
    std::vector<QString> found;
    for (const Range& r : text::words(sample))
        found.push_back(sample.mid(r.start, r.length));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), QStringLiteral("Hello"));
    EXPECT_EQ(found.back(), QStringLiteral("ok"));
    // The Myanmar run is split into words of its own, never joined to the Latin ones.
    QString myanmar;
    for (const QString& w : found) {
        // The pieces in the Myanmar block are joined again, so the test doesn't depend on where
        // the run is split, only on nothing being lost or mixed with Latin text.
        if (w.front().unicode() >= 0x1000 && w.front().unicode() <= 0x109F)
            myanmar += w;
        else
            EXPECT_FALSE(w.contains(QChar(0x1000)));
    }
    EXPECT_EQ(myanmar, QStringLiteral("မင်္ဂလာပါ"));
}

TEST(Text, Properties)
{
    EXPECT_TRUE(text::isAlphabetic(U'က'));
    EXPECT_FALSE(text::isAlphabetic(U'၁'));
    EXPECT_EQ(text::numericType(U'၁'), 1);
    // The no-break space counts as white space, but the zero-width space does not, despite its
    // name.
    EXPECT_TRUE(text::isWhiteSpace(U'\u00a0'));
    EXPECT_FALSE(text::isWhiteSpace(U'\u200b'));
}

TEST(Text, SpaceAndLineBreakRules)
{
    struct Case {
        char32_t c;
        bool whiteSpace;
        bool spaceOrLineBreak;
        bool separatorOrLineBreak;
        bool lineBreak;
    };
    // The tab is the row that tells the two combined rules apart: it is a space but not a
    // separator. The no-break space is a separator without being a line break.
    const Case cases[] = {
        {U' ', true, true, true, false},         {U'\t', true, true, false, false},
        {U'\n', true, true, true, true},         {U'\r', true, true, true, true},
        {U'\u0085', true, true, true, true},     {U'\u00a0', true, true, true, false},
        {U'\u2028', true, true, true, true},     {U'\u3000', true, true, true, false},
        {U'\u200b', false, false, false, false}, {U'a', false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(uint(c.c));
        EXPECT_EQ(text::isWhiteSpace(c.c), c.whiteSpace);
        EXPECT_EQ(text::isSpaceOrLineBreak(c.c), c.spaceOrLineBreak);
        EXPECT_EQ(text::isSeparatorOrLineBreak(c.c), c.separatorOrLineBreak);
        EXPECT_EQ(text::isLineBreak(c.c), c.lineBreak);
    }
    EXPECT_TRUE(text::isBlank(QString()));
    EXPECT_TRUE(text::isBlank(QStringLiteral(" \t\r\n\u2029")));
    EXPECT_FALSE(text::isBlank(QStringLiteral(" \u200b ")));
}

TEST(Text, WordsBetweenWhiteSpace)
{
    struct Case {
        const char16_t* text;
        QStringList words;
    };
    // Runs of white space give no empty words, so "\r\n" separates just once, and punctuation
    // stays with its word. Myanmar text without spaces remains a single word.
    const std::vector<Case> cases = {
        {u"  Um,\tI\u2019m  late.\n", {u"Um,"_s, u"I\u2019m"_s, u"late."_s}},
        {u"", {}},
        {u" \n ", {}},
        {u"one\r\ntwo\u0085three", {u"one"_s, u"two"_s, u"three"_s}},
        {u"no\u00a0break", {u"no"_s, u"break"_s}},
        {u"wide\u3000space\u2028line\u202fnarrow", {u"wide"_s, u"space"_s, u"line"_s, u"narrow"_s}},
        {u"zero\u200bwidth", {u"zero\u200bwidth"_s}},
        // A combining mark joins the space before it into one character
        // that still begins with white space.
        {u"a \u0301b", {u"a"_s, u"b"_s}},
        {u"\u1012\u102E project report \u1000\u102D\u102F\u104B",
         {u"\u1012\u102E"_s, u"project"_s, u"report"_s, u"\u1000\u102D\u102F\u104B"_s}},
        {u"\u1000\u103C\u1000\u103A\u1025\u104A\u1006\u1014\u103A",
         {u"\u1000\u103C\u1000\u103A\u1025\u104A\u1006\u1014\u103A"_s}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(text::wordsBetweenWhiteSpace(text), c.words) << text.toStdString();
    }
}

TEST(Text, FirstCodePointJoinsOnlyARealSurrogatePair)
{
    EXPECT_EQ(text::firstCodePoint(QString()), 0u);
    EXPECT_EQ(text::firstCodePoint(QStringLiteral("က်")), U'က');
    EXPECT_EQ(text::firstCodePoint(QStringLiteral("😀!")), U'😀');
    // A high surrogate not followed by a low one stands alone.
    const QChar broken[] = {QChar(0xD83D), QChar(u'a')};
    // Joining the two units blindly would give a false code point, so the lone surrogate is
    // returned as it is.
    EXPECT_EQ(text::firstCodePoint(QStringView(broken, 2)), 0xD83Du);
}

TEST(Regex, IcuSyntaxAndLiteralReplacement)
{
    QString error;
    // The look-around refuses a letter or mark on either side, so "bookပါ" is left alone, while
    // \s* accepts "ok ပါ" with or without the space.
    auto regex =
        text::Regex::compile(QStringLiteral("(?<![\\p{L}\\p{M}])ok\\s*ပါ(?![\\p{L}\\p{M}])"), {}, &error);
    ASSERT_TRUE(regex) << error.toStdString();
    // $1 and \0 could be read as group references in a replacement; here they must appear
    // unchanged.
    EXPECT_EQ(regex->replaceLiteral(QStringLiteral("ok ပါ okပါ bookပါ"), QStringLiteral("$1\\0")),
              QStringLiteral("$1\\0 $1\\0 bookပါ"));
    EXPECT_FALSE(text::Regex::compile(QStringLiteral("(unclosed")));

    // The sample contains \E, which would end a \Q quotation early if the escaping relied on one
    // without handling it.
    auto literal = text::Regex::compile(text::Regex::escape(QStringLiteral("a.b\\E*")));
    ASSERT_TRUE(literal);
    EXPECT_TRUE(literal->matchesWhole(QStringLiteral("a.b\\E*")));
    EXPECT_FALSE(literal->contains(QStringLiteral("axb\\E")));

    auto caseless = text::Regex::compile(QStringLiteral("\\bhello\\b"), {.caseInsensitive = true});
    const auto matches = caseless->allMatches(QStringLiteral("Hello, HELLO; helloX"));
    ASSERT_EQ(matches.size(), 2u);
    // "Hello, " takes 7 units, so the second match starts at 7 and has length 5. helloX has no
    // word boundary after the o and is not found.
    EXPECT_EQ(matches[1].range, (Range{7, 5}));
}
