#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace olvarin::pages {

// Lays items out in lines like words in a paragraph: each item at its ideal
// size, left to right, starting a new line when the next one would pass the
// width. Items of a line are top-aligned; `spacing` is both the gap between
// items and the gap between lines.
class WrapLayout {
public:
    struct Row {
        // Positions of the line's items, in order.
        std::vector<int> indices;
        // The items' widths plus the gaps between them.
        double width = 0;
        // The tallest item of the line.
        double height = 0;
    };

    explicit WrapLayout(double spacing) : m_spacing(spacing) {}

    double spacing() const { return m_spacing; }

    // The lines for an available width; always at least one (empty without
    // items). An item that exactly fits stays on its line; an item alone on
    // a line stays there however wide it is.
    std::vector<Row> arrange(double width, const std::vector<QSizeF>& sizes) const;
    // The size needed for a proposed width; without one, all items on one
    // line.
    QSizeF sizeThatFits(std::optional<double> width, const std::vector<QSizeF>& sizes) const;
    // The top-leading corner of every item inside bounds, in item order.
    std::vector<QPointF> placeSubviews(const QRectF& bounds, const std::vector<QSizeF>& sizes) const;

private:
    double m_spacing;
};

} // namespace olvarin::pages
