/*
 * Checks how inserted text is found again: a region keeps what stood before and after the
 * selection and cuts both from a later reading of the field. The expectation works the other way,
 * building the full text a field should hold after the insertion. Both are made from a captured
 * text and a range, and give nothing if either is unusable. The line break helper is tested by
 * itself at the end.
 */
#include "system/delivery/InsertedRegion.h"
#include "system/delivery/LineBreaks.h"
#include "system/delivery/TextInsertionExpectation.h"

#include <gtest/gtest.h>

using namespace olvarin;

TEST(InsertedRegion, SplitsTheCapturedTextAroundTheSelection)
{
    const auto region = InsertedRegion::make(QStringLiteral("Hello world"), TextRange{6, 0});
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->prefix, QStringLiteral("Hello "));
    EXPECT_EQ(region->suffix, QStringLiteral("world"));
    EXPECT_EQ(region->text(QStringLiteral("Hello dear world")), QStringLiteral("dear "));

    // The four selected units, "big ", belong to neither side: the prefix ends at 6 and the suffix
    // starts at 6 + 4 = 10.
    const auto replaced = InsertedRegion::make(QStringLiteral("Hello big world"), TextRange{6, 4});
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->text(QStringLiteral("Hello dear world")), QStringLiteral("dear "));
}

TEST(InsertedRegion, FindsNothingWhenTheSurroundingTextChanged)
{
    const InsertedRegion region{QStringLiteral("Hello "), QStringLiteral("world")};
    EXPECT_FALSE(region.text(QStringLiteral("Goodbye dear world")).has_value());
    EXPECT_FALSE(region.text(QStringLiteral("Hello dear")).has_value());
    // Shorter than prefix and suffix together, although both match at the ends.
    EXPECT_FALSE(
        InsertedRegion({QStringLiteral("ab"), QStringLiteral("bc")}).text(QStringLiteral("abc")).has_value());
    // Prefix and suffix fill all 11 units (6 + 5), so the result is an empty string, which differs
    // from no result: nothing was inserted, but the surroundings still match.
    EXPECT_EQ(region.text(QStringLiteral("Hello world")), QString());
}

TEST(InsertedRegion, ToleratesAFinalLineBreakTheFieldAddedOrDropped)
{
    // The caret sits before the final line break, so the prefix is "Note" and the suffix is just
    // that break.
    const auto region = InsertedRegion::make(QStringLiteral("Note\n"), TextRange{4, 0});
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->text(QStringLiteral("Note: dear\n")), QStringLiteral(": dear"));
    // The suffix is missing here, so the match succeeds on a second try without its line break.
    EXPECT_EQ(region->text(QStringLiteral("Note: dear")), QStringLiteral(": dear"));
    // The suffix as captured matches first and takes one break off the end; the "\r\n" before it
    // counts as inserted text.
    EXPECT_EQ(region->text(QStringLiteral("Note: dear\r\n\n")), QStringLiteral(": dear\r\n"));
    // Without a line break in the suffix there is no second try.
    const InsertedRegion plain{QStringLiteral("Note"), QString()};
    EXPECT_EQ(plain.text(QStringLiteral("Note: dear\n")), QStringLiteral(": dear\n"));
}

TEST(InsertedRegion, NeedsTheTextAndARangeWithinIt)
{
    const QString before = QStringLiteral("Hello");
    EXPECT_FALSE(InsertedRegion::make(std::nullopt, TextRange{0, 0}));
    EXPECT_FALSE(InsertedRegion::make(before, std::nullopt));
    EXPECT_FALSE(InsertedRegion::make(before, TextRange{TextRange::notFound, 0}));
    EXPECT_FALSE(InsertedRegion::make(before, TextRange{-1, 0}));
    EXPECT_FALSE(InsertedRegion::make(before, TextRange{0, -1}));
    // 3 + 3 = 6 runs past the five units, while the two ranges below end exactly at 5 and are
    // accepted.
    EXPECT_FALSE(InsertedRegion::make(before, TextRange{3, 3}));
    EXPECT_TRUE(InsertedRegion::make(before, TextRange{5, 0}));
    EXPECT_TRUE(InsertedRegion::make(before, TextRange{0, 5}));
}

TEST(TextInsertionExpectation, IsTheCapturedTextWithTheSelectionReplaced)
{
    // UTF-16 units: the emoji takes two.
    const auto expectation =
        TextInsertionExpectation::make(QStringLiteral("a😀 world"), TextRange{3, 6}, QStringLiteral(" ကမ္ဘာ"));
    // "a" and the emoji fill units 0 to 2, so the range starts at the space and its six units
    // reach the end at 9. Counting characters instead would cut one unit too late.
    ASSERT_TRUE(expectation.has_value());
    EXPECT_EQ(expectation->before, QStringLiteral("a😀 world"));
    EXPECT_EQ(expectation->expected, QStringLiteral("a😀 ကမ္ဘာ"));
    EXPECT_FALSE(TextInsertionExpectation::make(QStringLiteral("abc"), TextRange{2, 2}, QStringLiteral("x")));
    EXPECT_FALSE(TextInsertionExpectation::make(std::nullopt, TextRange{0, 0}, QStringLiteral("x")));
}

TEST(DroppingTrailingLineBreaks, RemovesEveryKindOfFinalLineBreak)
{
    // Breaks are removed repeatedly and in any mix, but just from the end: an inner break and a
    // space before the break stay, and a text of nothing but breaks becomes empty.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("text\n"), QStringLiteral("text")},
        {QStringLiteral("text\r\n"), QStringLiteral("text")},
        {QStringLiteral("text\n\r\n\r"), QStringLiteral("text")},
        {QStringLiteral("text\u000B\u000C\u0085\u2028\u2029"), QStringLiteral("text")},
        {QStringLiteral("line\nline"), QStringLiteral("line\nline")},
        {QStringLiteral("text \n"), QStringLiteral("text ")},
        {QStringLiteral("\n\n"), QString()},
        {QString(), QString()},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(droppingTrailingLineBreaks(input), expected) << input.toStdString();
}
