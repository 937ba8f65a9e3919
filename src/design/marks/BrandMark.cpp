/*
 * Draws a row of round-ended bars as a Qt Quick item whose measures all scale with its height. The
 * static geometry functions share the same proportions, and painting centres their result in the
 * item's width.
 */
#include "BrandMark.h"

#include <QPainter>
#include <QPainterPath>

namespace olvarin {

BrandMark::BrandMark(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::heightChanged, this, [this] { setImplicitWidth(widthForHeight(height())); });
}

qreal BrandMark::widthForHeight(qreal height)
{
    const qreal bar = 0.15 * height;
    // At height 100 a bar is 15 wide and a gap 10.5, so the total is 75 + 42 = 117.
    return bars.size() * bar + (bars.size() - 1) * 0.7 * bar;
}

std::array<QRectF, 5> BrandMark::capsules(qreal height)
{
    const qreal bar = 0.15 * height;
    std::array<QRectF, 5> rects;
    for (size_t i = 0; i < bars.size(); ++i) {
        const qreal h = bars[i] * height;
        // The step of 1.7 bars is one bar plus its gap.
        rects[i] = QRectF(i * 1.7 * bar, (height - h) / 2, bar, h);
    }
    return rects;
}

void BrandMark::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void BrandMark::paint(QPainter* painter)
{
    const qreal h = height();
    const qreal left = (width() - widthForHeight(h)) / 2;
    QPainterPath path;
    // A corner radius of half the width makes the ends semicircles.
    for (const QRectF& rect : capsules(h))
        path.addRoundedRect(rect.translated(left, 0), rect.width() / 2, rect.width() / 2);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, m_color);
}

} // namespace olvarin
