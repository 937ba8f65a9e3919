/*
 * Checks how WrapLayout groups item sizes into lines, how large the result is and where each
 * item's corner lands. Arranging works on widths alone, and the size and the corners follow from
 * the same line breaks. The gap of 6 used throughout separates items on a line and also the lines
 * themselves.
 */
#include "pages/dictionary/WrapLayout.h"

#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

using pages::WrapLayout;

// Keeps just the item indices of each row, so cases compare grouping and order. A row without
// items stays as an empty list, which the no-items case expects.
std::vector<std::vector<int>> lines(const std::vector<WrapLayout::Row>& rows)
{
    std::vector<std::vector<int>> result;
    for (const auto& row : rows)
        result.push_back(row.indices);
    return result;
}

struct ArrangeCase {
    const char* name;
    double width;
    std::vector<QSizeF> sizes;
    std::vector<std::vector<int>> lines;
};

TEST(WrapLayout, BreaksLinesOnlyWhenTheNextItemWouldPassTheWidth)
{
    const std::vector<ArrangeCase> cases{
        // 40 + 6 + 50 + 6 + 30 = 132.
        {"exact fit stays on one line", 132, {{40, 20}, {50, 20}, {30, 20}}, {{0, 1, 2}}},
        {"one point less moves the last one down", 131, {{40, 20}, {50, 20}, {30, 20}}, {{0, 1}, {2}}},
        {"an oversized item sits alone", 100, {{40, 20}, {180, 20}, {30, 20}}, {{0}, {1}, {2}}},
        {"an oversized first item is never moved", 100, {{180, 20}, {30, 20}}, {{0}, {1}}},
        {"no width: each item on its own line", 0, {{40, 20}, {30, 20}}, {{0}, {1}}},
        {"no items: one empty line", 100, {}, {{}}},
    };
    const WrapLayout layout(6);
    for (const ArrangeCase& c : cases)
        EXPECT_EQ(lines(layout.arrange(c.width, c.sizes)), c.lines) << c.name;
}

TEST(WrapLayout, SizeIsTheLinesPlusTheGapsBetweenThem)
{
    const WrapLayout layout(6);
    // Two lines, tallest 20 and 24: 20 + 6 + 24.
    const std::vector<QSizeF> twoLines{{60, 20}, {30, 14}, {80, 24}};
    // The proposed width comes back unchanged, although the widest line takes only 60 + 6 + 30 =
    // 96.
    EXPECT_EQ(layout.sizeThatFits(100, twoLines), QSizeF(100, 50));
    // No proposal: everything on one line, as wide as all items with gaps.
    EXPECT_EQ(layout.sizeThatFits(std::nullopt, twoLines), QSizeF(60 + 6 + 30 + 6 + 80, 24));
    EXPECT_EQ(layout.sizeThatFits(std::nullopt, {}), QSizeF(0, 0));
    EXPECT_EQ(layout.sizeThatFits(200, {}), QSizeF(200, 0));
}

TEST(WrapLayout, PlacesItemsTopAlignedFromTheBoundsCorner)
{
    const WrapLayout layout(6);
    const std::vector<QSizeF> sizes{{60, 20}, {30, 14}, {80, 24}, {10, 10}};
    const auto corners = layout.placeSubviews(QRectF(5, 7, 100, 200), sizes);
    // The second item starts at 5 + 60 + 6 = 71. The third would pass the right edge at 105, so it
    // drops to 7 + 20 + 6 = 33, below the taller of the first two.
    const std::vector<QPointF> expected{{5, 7}, {71, 7}, {5, 33}, {91, 33}};
    EXPECT_EQ(corners, expected);
    // An item wider than the bounds overflows on a line of its own.
    const auto wide = layout.placeSubviews(QRectF(0, 0, 50, 100), {{10, 10}, {120, 10}, {10, 10}});
    EXPECT_EQ(wide, (std::vector<QPointF>{{0, 0}, {0, 16}, {0, 32}}));
}

} // namespace
} // namespace olvarin::test
