/*
 * Pins the plain functions that turn speaking time into figure parts and page dimensions into
 * growth, row count and card width. Tables and single checks cover ordinary values, the exact
 * thresholds, and NaN, negative, huge or infinite input.
 */
#include "window/home/HomeMeasures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace olvarin::window::home {
namespace {

TEST(HomeMeasures, SpeakingTimeIsSecondsMinutesOrHoursAndMinutes)
{
    struct Case {
        double seconds;
        std::vector<FigurePart> parts;
    };
    // Units left over are dropped, not rounded up: 7322 s is 2 hr and 122 s, shown as 2 min, and
    // 3599 s stays at 59 min instead of becoming an hour.
    const Case cases[] = {
        {0, {{"0", "sec"}}},
        {42.4, {{"42", "sec"}}},
        // Rounded first, halves up: 59.5 s is a minute.
        {59.5, {{"1", "min"}}},
        {3599, {{"59", "min"}}},
        {3600, {{"1", "hr"}, {"0", "min"}}},
        {7322, {{"2", "hr"}, {"2", "min"}}},
        {std::nan(""), {{"0", "sec"}}},
        {-12, {{"0", "sec"}}},
        // Held at a bound instead of overflowing the whole-number conversion.
        {1e300, {{"277777777777", "hr"}, {"46", "min"}}},
        {std::numeric_limits<double>::infinity(), {{"277777777777", "hr"}, {"46", "min"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(durationFigure(c.seconds), c.parts) << c.seconds;
}

TEST(HomeMeasures, TheFiguresGrowAndTheRecentListLengthensWithThePageHeight)
{
    struct Case {
        double height;
        double growth;
        int wideRecent;
    };
    // Infinite height still gives full growth but falls back to three rows, as NaN does, while a
    // finite 4000 stops at eight.
    const Case cases[] = {
        {500, 0, 3},           {640, 0, 3},          {870, 0.5, 5},
        {900, 260.0 / 460, 5}, {1100, 1, 7},         {1200, 1, 8},
        {4000, 1, 8},          {std::nan(""), 0, 3}, {std::numeric_limits<double>::infinity(), 1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(sizeFactor(c.height), c.growth) << c.height;
        EXPECT_EQ(recentCount(true, c.height), c.wideRecent) << c.height;
        // A narrow page always lists three.
        EXPECT_EQ(recentCount(false, c.height), 3) << c.height;
    }
}

TEST(HomeMeasures, WideFrom780WithTheRecentCardBetween330And460)
{
    EXPECT_TRUE(isWide(780));
    EXPECT_FALSE(isWide(779));
    EXPECT_FALSE(isWide(std::nan("")));
    // The card takes three tenths of the width within its bounds: 1300 gives 390, while 1000 would
    // give 300 and is raised to 330, and 1800 would give 540 and is cut to 460.
    EXPECT_DOUBLE_EQ(recentCardWidth(1000), 330);
    EXPECT_DOUBLE_EQ(recentCardWidth(1300), 390);
    EXPECT_DOUBLE_EQ(recentCardWidth(1800), 460);
}

} // namespace
} // namespace olvarin::window::home
