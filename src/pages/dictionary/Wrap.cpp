/*
 * A child added, removed, shown, hidden or given a new implicit size calls polish(), and Qt then
 * runs updatePolish() once before the next frame, however many such changes came in. There the
 * children, their sizes and their corners share the same indices.
 */
#include "Wrap.h"

#include "WrapLayout.h"

namespace olvarin::pages {

namespace {

std::vector<QSizeF> idealSizes(const QList<QQuickItem*>& items)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(size_t(items.size()));
    for (const QQuickItem* item : items)
        sizes.emplace_back(item->implicitWidth(), item->implicitHeight());
    return sizes;
}

} // namespace

Wrap::Wrap(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void Wrap::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    emit spacingChanged();
    polish();
}

void Wrap::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // Without this, a child moved to another parent would go on scheduling layouts here.
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    }
}

void Wrap::watch(QQuickItem* child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void Wrap::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the width moves the line breaks; a height change, including one that follows from the
    // implicit height set in updatePolish(), needs no new pass.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

QList<QQuickItem*> Wrap::laidOut() const
{
    QList<QQuickItem*> items;
    for (QQuickItem* child : childItems()) {
        // A Repeater is a child too, but only makes the others.
        if (child->isVisible() && !child->inherits("QQuickRepeater"))
            items.append(child);
    }
    return items;
}

void Wrap::updatePolish()
{
    const QList<QQuickItem*> items = laidOut();
    const std::vector<QSizeF> sizes = idealSizes(items);
    const WrapLayout layout(m_spacing);
    setImplicitWidth(layout.sizeThatFits(std::nullopt, sizes).width());
    // Without an explicit width the height is that of a single line, to match the implicit width.
    setImplicitHeight(
        layout.sizeThatFits(widthValid() ? std::optional<double>(width()) : std::nullopt, sizes).height());
    // Read after the implicit sizes are set, because an item without an explicit width takes its
    // implicit one, and the lines must break at that new width.
    const std::vector<QPointF> corners = layout.placeSubviews(QRectF(0, 0, width(), height()), sizes);
    for (qsizetype i = 0; i < items.size(); ++i) {
        items[i]->setPosition(corners[size_t(i)]);
        items[i]->setSize(sizes[size_t(i)]);
    }
}

} // namespace olvarin::pages
