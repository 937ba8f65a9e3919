/*
 * Paints an open ring and a check mark, each stroked to fit the largest square centred in its
 * item. The setters store a changed value, signal it and ask for a repaint, and paint works from
 * the stored values. The size sets the implicit size and the line width, while the drawing itself
 * follows the item's actual width and height.
 */
#include "StrokeItems.h"

#include "design/icons/HugeiconShape.h"

#include <QPainter>
#include <algorithm>

namespace olvarin::design {

SpinnerArc::SpinnerArc(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

qreal SpinnerArc::lineWidthFor(qreal size)
{
    // An eighth of the size, so 16 gives 2; below 12.8 the floor of 1.6 takes over.
    return std::max(0.125 * size, 1.6);
}

void SpinnerArc::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
    update();
}

void SpinnerArc::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SpinnerArc::paint(QPainter* painter)
{
    const qreal width = lineWidth();
    QPen pen(m_color, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    const qreal side = std::min(this->width(), height());
    // A pen covers half its width on either side of the line, so the ring is drawn in by that
    // half: a side of 16 with a width of 2 gives a ring 14 across whose outer edge touches the
    // square.
    const QRectF ring = QRectF((this->width() - side) / 2, (height() - side) / 2, side, side)
                            .adjusted(width / 2, width / 2, -width / 2, -width / 2);
    // Clockwise from three o'clock: 8 % of the circle to 72 %.
    painter->drawArc(ring, qRound(-0.08 * 360 * 16), qRound(-0.64 * 360 * 16));
}

CheckStroke::CheckStroke(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

qreal CheckStroke::lineWidthFor(qreal size)
{
    return std::max(size / 10, 1.6);
}

QPainterPath CheckStroke::designPath()
{
    return HugeiconShape::designPath(Hugeicon::check);
}

void CheckStroke::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
    update();
}

void CheckStroke::setTrim(qreal trim)
{
    // Clamped before the comparison, so 1.4 on a trim already at 1 signals nothing.
    trim = std::clamp(trim, 0.0, 1.0);
    if (qFuzzyCompare(m_trim, trim))
        return;
    m_trim = trim;
    emit trimChanged();
    update();
}

void CheckStroke::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void CheckStroke::paint(QPainter* painter)
{
    if (m_trim <= 0)
        return;
    const qreal side = std::min(width(), height());
    QTransform fit;
    fit.translate((width() - side) / 2, (height() - side) / 2);
    fit.scale(side / 24, side / 24);
    // The path is scaled rather than the painter, so the pen width stays in item units and the
    // length below is measured in those units too.
    const QPainterPath path = fit.map(designPath());

    const qreal penWidth = lineWidth();
    QPen pen(m_color, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (m_trim < 1) {
        // A dash as long as the drawn part, then a gap longer than the rest;
        // dash lengths count in pen widths.
        const qreal length = path.length() / penWidth;
        // With a path 20 long and a pen 2 wide, length is 10: a trim of 0.5 gives a dash of 5 and
        // a gap of 11, which runs past the end before a second dash could begin.
        pen.setDashPattern({m_trim * length, length + 1});
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->drawPath(path);
}

} // namespace olvarin::design
