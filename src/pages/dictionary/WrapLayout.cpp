/*
 * Measuring and placing both take their lines from arrange(), so for the same width and sizes they
 * break at the same items.
 */
#include "WrapLayout.h"

#include <algorithm>
#include <limits>

namespace olvarin::pages {

std::vector<WrapLayout::Row> WrapLayout::arrange(double width, const std::vector<QSizeF>& sizes) const
{
    std::vector<Row> rows(1);
    for (int i = 0; i < int(sizes.size()); ++i) {
        const QSizeF size = sizes[size_t(i)];
        // The gap counts only before an item that is not first on its line: with width 100 and
        // spacing 10, items of 40 and 50 share a line (40 + 10 + 50 = 100), while 40 and 51 do
        // not.
        if (!rows.back().indices.empty() && rows.back().width + m_spacing + size.width() > width)
            rows.emplace_back();
        Row& row = rows.back();
        row.width += size.width() + (row.indices.empty() ? 0 : m_spacing);
        row.height = std::max(row.height, size.height());
        row.indices.push_back(i);
    }
    return rows;
}

QSizeF WrapLayout::sizeThatFits(std::optional<double> width, const std::vector<QSizeF>& sizes) const
{
    const auto rows = arrange(width.value_or(std::numeric_limits<double>::infinity()), sizes);
    // arrange() gives at least one row, so the unsigned subtraction cannot wrap around; without
    // items the height is 0.
    double height = m_spacing * double(rows.size() - 1);
    double widest = 0;
    for (const Row& row : rows) {
        height += row.height;
        widest = std::max(widest, row.width);
    }
    return {width.value_or(widest), height};
}

std::vector<QPointF> WrapLayout::placeSubviews(const QRectF& bounds, const std::vector<QSizeF>& sizes) const
{
    std::vector<QPointF> corners(sizes.size());
    double y = bounds.top();
    for (const Row& row : arrange(bounds.width(), sizes)) {
        double x = bounds.left();
        for (const int index : row.indices) {
            corners[size_t(index)] = {x, y};
            x += sizes[size_t(index)].width() + m_spacing;
        }
        y += row.height + m_spacing;
    }
    return corners;
}

} // namespace olvarin::pages
