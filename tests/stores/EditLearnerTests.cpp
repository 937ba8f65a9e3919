/*
 * Checks what is learned when a user corrects a recognized text: the corrected word, and the
 * misheard form if it is distinctive enough to be replaced later. The first test runs pairs of
 * texts through EditLearner::correction and covers the refusals and size limits. The others test
 * the rules beneath it: which heard forms are distinctive, and how syllables, keys, trimming and
 * word continuation are worked out. A small word list stands for English, so the results do not
 * depend on a real dictionary.
 */
#include "stores/EditLearner.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

using Correction = EditLearner::Correction;

// The lookup ignores case, so "Brain" at the start of a name is still taken for the English word;
// entries in the list have to be lower case.
bool knownEnglish(const QString& word)
{
    static const QSet<QString> list{"brain", "the", "cat", "call", "hello", "say"};
    return list.contains(word.toLower());
}

// Myanmar fixtures, as code points.
const QString book = QStringLiteral(u"\u1005\u102C\u1021\u102F\u1015\u103A");         // "book"
// Has two syllables: the third letter carries an asat and does not count. That is enough for a
// word to be learned, but too few for a heard form to be kept.
const QString bookMisheard = QStringLiteral(u"\u1006\u102C\u1021\u102F\u1015\u103A"); // first letter changed
const QString computer = QStringLiteral(u"\u1000\u103D\u1014\u103A\u1015\u103B\u1030\u1010\u102C");
// Has three syllables, so unlike the form above it can be kept as a heard form.
const QString computerMisheard = QStringLiteral(u"\u1000\u103D\u1014\u103A\u1017\u103B\u1030\u1010\u102C");
const QString particleKo = QStringLiteral(u"\u1000\u102D\u102F"); // particle 3
const QString flower = QStringLiteral(u"\u1015\u1014\u103A\u1038");
const QString me = QStringLiteral(u"\u1004\u102B");
const QString reads = QStringLiteral(u"\u1016\u1010\u103A\u1010\u101A\u103A");
const QString buys = QStringLiteral(u"\u101D\u101A\u103A");
const QString thisWord = QStringLiteral(u"\u1012\u102E");
const QString good = QStringLiteral(u"\u1000\u1031\u102C\u1004\u103A\u1038");

// Puts single spaces between the words, so a change in one of them stays apart from its
// neighbours.
QString sentence(std::initializer_list<QString> words)
{
    return QStringList(words).join(u' ');
}

} // namespace

// The limits are tested from both sides where they are close. Four corrected words are learned and
// five are refused. "Bo" against "Bonaventure" is refused because 11 letters are more than four
// times 2. A heard form of 41 letters is refused outright, whereas one that is merely too short,
// such as "ab", is dropped and the word "AI" is still learned.
TEST(EditLearner, StepsAndRefusals)
{
    struct Case {
        const char* name;
        QString recognized;
        QString corrected;
        // There are three outcomes: nullopt when nothing is learned, a Correction without a heard
        // form when only the word is, and a Correction with both.
        std::optional<Correction> expected;
    };
    // In the Myanmar cases a particle that ends both sides is stripped, so the bare word is
    // learned. It stays when the heard side is nothing but the particle, since stripping would
    // leave no syllable there. A run of four characters shared inside the two forms means a
    // refusal, while a run of three is accepted. The Latin case "Jon" to "John" differs by one
    // letter, yet the result is the whole word on both sides.
    const Case cases[] = {
        {"equal texts", "hello world", "hello world", std::nullopt},
        {"texts equal in NFC", QStringLiteral(u"cafe\u0301 time"), QStringLiteral(u"caf\u00E9 time"),
         std::nullopt},
        {"words inserted", "hello world", "hello big world", std::nullopt},
        {"words deleted", "hello big world", "hello world", std::nullopt},
        {"letter case only", "hello world", "Hello world", std::nullopt},
        {"spacing only", "hello world", "helloworld", std::nullopt},
        {"punctuation only", "hello world", "hello, world!", std::nullopt},
        {"misspelt name grows to the whole word", "we met Jon today", "we met John today",
         Correction{"John", "Jon"}},
        {"misheard form that is an English word", "please call Brain now", "please call Brian now",
         Correction{"Brian", std::nullopt}},
        {"symbols and punctuation trimmed", "ask for ACME-corp! now", "ask for Acmeco! now",
         Correction{"Acmeco", "ACME-corp"}},
        {"a misheard word kept in the correction", "the big cat sat", "the small cat sits", std::nullopt},
        {"five words", "I said xq zz ok", "I said one two three four five ok", std::nullopt},
        {"four words", "I said xq zz ok", "I said one two three four ok",
         Correction{"one two three four", "xq zz"}},
        {"word over 30 characters", "see supercali now", "see Supercalifragilisticexpialidocious now",
         std::nullopt},
        {"heard form over 40 characters", QStringLiteral("x %1 y").arg(QString(41, u'q')), "x Qatar y",
         std::nullopt},
        {"one-letter word", "call x now", "call y now", std::nullopt},
        {"two-letter word, heard key too short to keep", "say ab now", "say AI now",
         Correction{"AI", std::nullopt}},
        {"no letter in the word", "call 5551 now", "call 5552 now", std::nullopt},
        {"keys more than four times apart", "hi Bo there", "hi Bonaventure there", std::nullopt},
        {"Myanmar vowel sign of one syllable", sentence({thisWord, QStringLiteral(u"\u1005\u102C"), good}),
         sentence({thisWord, QStringLiteral(u"\u1005\u102C\u1038"), good}), std::nullopt},
        {"Myanmar first letter in a two-syllable word", sentence({me, bookMisheard, reads}),
         sentence({me, book, reads}), Correction{book, std::nullopt}},
        {"Myanmar three-syllable word", sentence({thisWord, computerMisheard, good}),
         sentence({thisWord, computer, good}), Correction{computer, computerMisheard}},
        {"shared particle stripped", sentence({computerMisheard + particleKo, buys}),
         sentence({computer + particleKo, buys}), Correction{computer, computerMisheard}},
        {"particle kept when the heard form would lose every syllable", sentence({me, particleKo, buys}),
         sentence({me, flower + particleKo, buys}), Correction{flower + particleKo, std::nullopt}},
        {"four shared characters inside a Myanmar form",
         QStringLiteral(u"\u1000\u1001\u1002\u1003\u1004\u1005"),
         QStringLiteral(u"\u1010\u1001\u1002\u1003\u1004\u1015"), std::nullopt},
        {"three shared characters inside a Myanmar form", QStringLiteral(u"\u1000\u1001\u1002\u1003\u1005"),
         QStringLiteral(u"\u1010\u1001\u1002\u1003\u1015"),
         Correction{QStringLiteral(u"\u1010\u1001\u1002\u1003\u1015"),
                    QStringLiteral(u"\u1000\u1001\u1002\u1003\u1005")}},
        {"Myanmar correction with a space", QStringLiteral(u"x \u1000\u1019 \u1018 y"),
         QStringLiteral(u"x \u1010\u1019 \u1015 y"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = EditLearner::correction(c.recognized, c.corrected, knownEnglish);
        // Does not stop the test, so the remaining cases still run; the condition below then keeps
        // an empty result from being read.
        EXPECT_EQ(result.has_value(), c.expected.has_value());
        if (result && c.expected) {
            EXPECT_EQ(result->word.toStdU16String(), c.expected->word.toStdU16String());
            // The placeholder makes a missing heard form differ from a present one, and shows it
            // readably in the failure message.
            EXPECT_EQ(result->heard.value_or("<none>").toStdU16String(),
                      c.expected->heard.value_or("<none>").toStdU16String());
        }
    }
}

TEST(EditLearner, DistinctiveHeardForms)
{
    struct Case {
        const char* name;
        QString heard;
        bool distinctive;
    };
    // A Myanmar form needs three syllables, and a particle does not help it reach them: the
    // two-syllable word plus a particle fails. A Latin form is measured by its key, so "a-b"
    // counts as the two characters "ab". Several words fail only if each is English; "kat" alone
    // saves "the kat".
    const Case cases[] = {
        {"Myanmar, two syllables", bookMisheard, false},
        {"Myanmar, three syllables", computerMisheard, true},
        {"Myanmar, three syllables with a particle", book + particleKo, false},
        {"Latin key under three characters", "a-b", false},
        {"English words only", "the cat", false},
        {"one part not English", "the kat", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditLearner::isDistinctive(c.heard, knownEnglish), c.distinctive);
    }
}

TEST(EditLearner, CharacterRules)
{
    // The word has four consonants, and the second is followed by an asat, which leaves three.
    EXPECT_EQ(EditLearner::syllables(computer), 3); // the asat-killed letter does not count
    EXPECT_EQ(EditLearner::syllables(QStringLiteral(u"\u1041\u1042 ab 12")),
              2); // Myanmar digits count, others not
    EXPECT_EQ(EditLearner::key(QStringLiteral(u"A\u00A0b-C.\u0130")), QStringLiteral(u"abci\u0307"));
    // Trimming removes white space, punctuation and symbols such as the dollar sign from both
    // ends, in whatever mixture they come.
    EXPECT_EQ(EditLearner::trim(QStringLiteral(u"\u00A0\"$Brian!\u2026\n")), QStringLiteral("Brian"));
    // Counts the longest unbroken run, here b, c, d. Both lists also hold "a", but in another
    // place, so it adds nothing.
    EXPECT_EQ(EditLearner::longestShared({"a", "b", "c", "d"}, {"x", "b", "c", "d", "a"}), 3);
    EXPECT_EQ(EditLearner::longestShared({}, {"a"}), 0);
    // Tells whether the second character still belongs to the word or syllable of the first. A
    // Latin letter goes on into a digit, but not into a hyphen or another script. A Myanmar letter
    // starts anew unless it carries an asat or follows a virama.
    EXPECT_TRUE(EditLearner::continues("a", "1"));
    EXPECT_FALSE(EditLearner::continues("a", "-"));
    EXPECT_FALSE(EditLearner::continues("a", QStringLiteral(u"\u1000")));
    EXPECT_TRUE(EditLearner::continues(QStringLiteral(u"\u1000"), QStringLiteral(u"\u1014\u103A"))); // asat
    EXPECT_TRUE(EditLearner::continues(QStringLiteral(u"\u1000\u1039"), QStringLiteral(u"\u1000"))); // virama
    EXPECT_FALSE(EditLearner::continues(QStringLiteral(u"\u1000"), QStringLiteral(u"\u1001")));
    // Pins the size of the list, so a particle added or removed has to be changed here as well.
    EXPECT_EQ(EditLearner::particles().size(), 14);
}
