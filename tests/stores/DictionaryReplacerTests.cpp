/*
 * Checks how misheard forms in a text are replaced by dictionary words: normalization to NFC,
 * tolerance for case and spacing, the boundary rules of Latin and Myanmar script, and the order in
 * which forms are applied. Most tests hand a word list and a table of inputs to
 * expectReplacements, which builds one replacer and runs the inputs through it. The last two tests
 * go below that, to the pattern made from a single heard form, and compare its matches with fixed
 * ranges and with a reference expression.
 */
#include "stores/DictionaryReplacer.h"

#include "core/Uuid.h"

#include <gtest/gtest.h>
#include <random>

using namespace olvarin;

namespace {

// Gives each word a fresh id, so two words with the same text are still separate entries; the date
// and the flag are fixed.
DictionaryWord word(const QString& text, QStringList heardAs)
{
    return DictionaryWord{newUuid(), text, std::move(heardAs), ReferenceDate{0}, false};
}

// "computer" and a misheard form of it, as Myanmar code points.
const QString computer = QStringLiteral(u"\u1000\u103D\u1014\u103A\u1015\u103B\u1030\u1010\u102C");
// Differs from the correct word in one code point, U+1017 in place of U+1015.
const QString computerMisheard = QStringLiteral(u"\u1000\u103D\u1014\u103A\u1017\u103B\u1030\u1010\u102C");

struct Case {
    const char* name;
    QString text;
    QString expected;
};

// The comparison is by UTF-16 unit, so a composed and a decomposed accent count as different; the
// trace names the failing case.
void expectReplacements(const std::vector<DictionaryWord>& words, std::initializer_list<Case> cases)
{
    const DictionaryReplacer replacer(words);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replacer.apply(c.text).toStdU16String(), c.expected.toStdU16String());
    }
}

} // namespace

TEST(DictionaryReplacer, WithoutHeardFormsOnlyNormalizes)
{
    // The e and U+0301 are two code units that NFC joins into U+00E9. "open ai" has to stay as it
    // is: one word has no heard forms, and the other has only blank ones, which give no pattern.
    const QString decomposed = QStringLiteral(u"cafe\u0301 open ai");
    const QString composed = QStringLiteral(u"caf\u00E9 open ai");
    EXPECT_EQ(DictionaryReplacer::apply(decomposed, {}), composed);
    EXPECT_EQ(DictionaryReplacer::apply(decomposed, {word("OpenAI", {}), word("Blank", {"   ", ""})}),
              composed);
}

TEST(DictionaryReplacer, LatinFormsIgnoreCaseAndSpacingButNeedWordBoundaries)
{
    // Space is optional between any two characters of the form, not just where the form has one,
    // so "o pen a i" matches. A letter or digit on either side blocks the match: in "reopen ai"
    // the e before "open" does, in "openais" the final s.
    expectReplacements(
        {word("OpenAI", {"open ai"})},
        {
            {"one space", "use open ai today", "use OpenAI today"},
            {"no space", "use openai today", "use OpenAI today"},
            {"capitals, two spaces", "use OPEN  AI today", "use OpenAI today"},
            {"line break", "use open\nai today", "use OpenAI today"},
            {"space inside letters", "use o pen a i", "use OpenAI"},
            {"comma, full stop and end", "open ai, open ai. open ai", "OpenAI, OpenAI. OpenAI"},
            {"inside a longer word", "reopen ai openais", "reopen ai openais"},
            {"next to digits", "2open ai open ai2", "2open ai open ai2"},
            {"accented letter before", QStringLiteral(u"\u00E9open ai"), QStringLiteral(u"\u00E9open ai")},
        });
}

TEST(DictionaryReplacer, MyanmarFormsRespectMarksAndStackedLetters)
{
    // Myanmar text runs on without spaces, so a following letter does not block a match. A
    // following mark does, since it belongs to the last matched character and replacing the form
    // would leave the mark on the wrong word. A virama just before blocks too, because it stacks
    // the first matched letter under the one before it.
    const QString heard = computerMisheard;
    expectReplacements(
        {word(computer, {heard})},
        {
            {"alone", heard, computer},
            {"followed by a consonant, no space", heard + QStringLiteral(u"\u1000\u102D\u102F"),
             computer + QStringLiteral(u"\u1000\u102D\u102F")},
            {"followed by Latin text", heard + "abc", computer + "abc"},
            {"spaces between characters",
             QStringLiteral(u"\u1000\u103D\u1014\u103A \u1017\u103B\u1030 \u1010\u102C"), computer},
            {"followed by a tone mark", heard + QChar(0x1037), heard + QChar(0x1037)},
            {"followed by a vowel sign", heard + QChar(0x1038), heard + QChar(0x1038)},
            {"followed by an asat", heard + QChar(0x103A), heard + QChar(0x103A)},
            {"followed by a virama", heard + QChar(0x1039), heard + QChar(0x1039)},
            {"right after a virama", QStringLiteral(u"\u1000\u1039") + heard,
             QStringLiteral(u"\u1000\u1039") + heard},
        });
}

TEST(DictionaryReplacer, MixedFormsGetAGuardOfEachScript)
{
    // Latin first character, Myanmar last character.
    const QString heard = QStringLiteral(u"ab\u1000");
    // The guard before a match follows the script of the form's first character, and the guard
    // after it that of the last. So the c in front blocks as a Latin letter would, while behind
    // U+1000 the letter U+1001 is accepted and the vowel sign U+102D is not.
    expectReplacements(
        {word("X", {heard})},
        {
            {"free standing", QStringLiteral(u"(ab\u1000)"), "(X)"},
            {"letter before", QStringLiteral(u"cab\u1000"), QStringLiteral(u"cab\u1000")},
            {"Myanmar letter after is fine", QStringLiteral(u"ab\u1000\u1001"), QStringLiteral(u"X\u1001")},
            {"mark after", QStringLiteral(u"ab\u1000\u102D"), QStringLiteral(u"ab\u1000\u102D")},
        });
}

// Forms are applied one after another to the changed text. "abc ab" first becomes "ab cd ab", then
// "Zed cd Zed"; with the short form first, the guard would protect "abc" and the result would be
// "ab cd Zed".
TEST(DictionaryReplacer, LongerFormsFirstThenDictionaryOrder)
{
    // The three-letter form goes first; the two-letter one then only finds
    // what the first inserted.
    expectReplacements({word("Zed", {"ab"}), word("ab cd", {"abc"})},
                       {{"longest first", "abc ab", "Zed cd Zed"}});
    // The three forms differ only in case, so each of them would match "xyz"; the first word wins
    // and leaves nothing for the others.
    expectReplacements({word("First", {"xyz"}), word("Second", {"XYZ"}), word("Third", {"q", "xYz"})},
                       {{"equal lengths keep dictionary order", "xyz", "First"}});
}

TEST(DictionaryReplacer, WordsAreInsertedLiterallyAndInNfc)
{
    // "$1", "$&" and "\0" have a meaning in replacement templates of many expression engines; here
    // they must come out as typed.
    expectReplacements({word("C$1\\0 & $&", {"cash"}), word(QStringLiteral(u"Ame\u0301lie"), {"amelie"})},
                       {
                           {"dollar and backslash", "pay cash now", "pay C$1\\0 & $& now"},
                           {"decomposed word", "hi amelie", QStringLiteral(u"hi Am\u00E9lie")},
                       });
}

TEST(DictionaryReplacer, PatternJoinsEscapedCharactersWithOptionalSpace)
{
    EXPECT_FALSE(DictionaryReplacer::pattern(" \t\n"));
    auto dotted = DictionaryReplacer::pattern("a.b");
    ASSERT_TRUE(dotted);
    // The range covers the five characters of "A . B". "axb" is not found, which shows that the
    // full stop is escaped and not a wildcard.
    EXPECT_EQ(dotted->matches("A . B axb"), (std::vector<text::Range>{{0, 5}}));
    auto bracket = DictionaryReplacer::pattern("[x](y)*\\E");
    ASSERT_TRUE(bracket);
    EXPECT_EQ(bracket->matches("([x] (y) * \\E)").size(), 1u);
}

// The boundaries are checked around each match instead of inside the
// expression; both must find the same matches.
TEST(DictionaryReplacer, BoundaryChecksMatchTheLookaroundExpression)
{
    const QString alphabet = QStringLiteral(u"aAbB1 \n.,\u00E9\u1000\u1001\u102D\u1037\u103A\u1039\u1041");
    // Needs a form with at least one character that is not white space, because first() and last()
    // are taken below; the loop skips forms without a pattern before calling it.
    const auto lookaroundExpression = [](const QString& heard) {
        QStringList characters = text::graphemes(text::nfc(heard));
        characters.removeIf([](const QString& c) { return text::isWhiteSpace(c.toUcs4().value(0)); });
        QStringList escaped;
        for (const QString& c : characters)
            escaped.append(text::Regex::escape(c));
        // One code unit from U+1000 to U+109F makes the whole grapheme count as Myanmar, whatever
        // else it holds.
        const auto myanmar = [](const QString& c) {
            return std::any_of(c.begin(), c.end(),
                               [](QChar u) { return u.unicode() >= 0x1000 && u.unicode() <= 0x109F; });
        };
        const QString leading = myanmar(characters.first()) ? "(?<!\\x{1039})" : "(?<![\\p{L}\\p{N}])";
        const QString trailing = myanmar(characters.last()) ? "(?![\\p{M}\\x{1039}])" : "(?![\\p{L}\\p{N}])";
        return *text::Regex::compile(leading + escaped.join("\\s*") + trailing, {.caseInsensitive = true});
    };
    // The fixed seed gives the same forms and samples on each run, so a failure can be repeated.
    std::mt19937 random(11);
    const auto pick = [&](int length) {
        QString s;
        for (int i = 0; i < length; ++i)
            s += alphabet.at(int(random() % alphabet.size()));
        return s;
    };
    for (int round = 0; round < 400; ++round) {
        // Forms of one to three characters from a small alphabet turn up often in samples of
        // twelve, along with near misses at the boundaries.
        const QString heard = pick(1 + int(random() % 3));
        const auto pattern = DictionaryReplacer::pattern(heard);
        if (!pattern)
            continue;
        const text::Regex reference = lookaroundExpression(heard);
        for (int t = 0; t < 10; ++t) {
            const QString sample = pick(12);
            // The whole list of ranges is compared, because a rejected match must not hide a later
            // one that overlaps it. For the form "a.a" in "ba.a.a", the match at 1 fails on the b
            // before it, but the one at 3 is good; a search that resumed after the rejected match
            // would miss it.
            std::vector<text::Range> expected;
            for (const auto& match : reference.allMatches(sample))
                expected.push_back(match.range);
            ASSERT_EQ(pattern->matches(sample), expected)
                << heard.toStdString() << " in " << sample.toStdString();
        }
    }
}
