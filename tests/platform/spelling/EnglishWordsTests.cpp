/*
 * Pins down what two word checkers accept: one backed by a Hunspell dictionary, one by a fixed
 * list. Both take whole phrases, and a single unknown word makes the phrase unknown.
 */
#include "platform/spelling/FixedEnglishWords.h"
#include "platform/spelling/HunspellEnglishWords.h"

#include <gtest/gtest.h>

using namespace olvarin;

TEST(HunspellEnglishWords, KnowsCommonEnglishAndRejectsMisspellingsAndForeignNames)
{
    const HunspellEnglishWords words;
    ASSERT_TRUE(words.isAvailable());
    // Empty text and bare digits hold nothing to misspell and so count as known. The word "don't"
    // comes with both the straight and the curly apostrophe, which must be treated alike.
    for (const char* known : {"hello", "Hello", "brain", "the cat sat", "don't", "don\u2019t", "", "2026"}) {
        SCOPED_TRACE(known);
        EXPECT_TRUE(words.isKnown(QString::fromUtf8(known)));
    }
    for (const char* unknown : {"helo", "recieve", "Thiha", "Zawgyi", "the catt"}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(words.isKnown(QString::fromUtf8(unknown)));
    }
}

TEST(HunspellEnglishWords, WithoutADictionaryNothingCountsAsMisspelt)
{
    const HunspellEnglishWords words(QStringLiteral("/nonexistent/en_US.aff"),
                                     QStringLiteral("/nonexistent/en_US.dic"));
    EXPECT_FALSE(words.isAvailable());
    EXPECT_TRUE(words.isKnown(QStringLiteral("helo")));
}

TEST(FixedEnglishWords, KnowsOnlyItsListInAnyCase)
{
    const FixedEnglishWords words({QStringLiteral("Brain"), QStringLiteral("cat")});
    EXPECT_TRUE(words.isKnown(QStringLiteral("brain")));
    EXPECT_TRUE(words.isKnown(QStringLiteral("CAT, brain!")));
    EXPECT_FALSE(words.isKnown(QStringLiteral("brian")));
    EXPECT_FALSE(words.isKnown(QStringLiteral("cat dog")));
}
