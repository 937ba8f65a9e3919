/*
 * Strokes the named icon in white into a cached image, then paints a copy of it tinted with the
 * colour. Changing the name, size or weight empties the cache, while a new colour only asks for a
 * repaint.
 */
#include "AppIcon.h"

#include "design/icons/HugeiconShape.h"

#include <QPainter>
#include <QQmlInfo>

namespace olvarin {

AppIcon::AppIcon(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void AppIcon::setIcon(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    // An unknown or empty name leaves no icon, and paint then draws nothing; only the unknown one
    // warns.
    m_icon = hugeiconFromRaw(name);
    m_coverage = QImage();
    if (!m_icon && !name.isEmpty())
        qmlWarning(this) << "unknown icon name" << name;
    update();
    emit iconChanged();
}

void AppIcon::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    m_coverage = QImage();
    setImplicitSize(size, size);
    update();
    emit sizeChanged();
    emit lineWidthChanged();
}

void AppIcon::setWeight(qreal weight)
{
    if (qFuzzyCompare(weight, m_weight))
        return;
    m_weight = weight;
    m_coverage = QImage();
    update();
    emit weightChanged();
    emit lineWidthChanged();
}

void AppIcon::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

qreal AppIcon::lineWidth() const
{
    return HugeiconShape::strokeWidth(m_size, m_weight);
}

const QImage& AppIcon::coverage(QPainter& painter)
{
    const QSize pixels(painter.device()->width(), painter.device()->height());
    // The setters empty the cache for a new shape, so only the device's pixels and transform need
    // comparing here.
    if (!m_coverage.isNull() && m_coverage.size() == pixels &&
        m_coverageTransform == painter.deviceTransform())
        return m_coverage;
    m_coverage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_coverage.fill(Qt::transparent);
    m_coverageTransform = painter.deviceTransform();
    QPainter stroke(&m_coverage);
    // The curves are stroked through the painter's own transform, at the device's full resolution.
    stroke.setTransform(m_coverageTransform);
    stroke.setRenderHint(QPainter::Antialiasing);
    const QRectF frame((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    QPen pen(Qt::white, lineWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    stroke.strokePath(HugeiconShape::path(*m_icon, frame), pen);
    return m_coverage;
}

void AppIcon::paint(QPainter* painter)
{
    if (!m_icon)
        return;
    // Tinting works on a copy, as the cached coverage must stay white for the next colour.
    QImage tinted = coverage(*painter).copy();
    {
        QPainter tint(&tinted);
        // SourceIn keeps the coverage's alpha and replaces its colour, so the smooth edges
        // survive.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), m_color);
    }
    // The transform is already in the image's pixels, so it is reset before drawing, and the ratio
    // keeps the size right: 48 pixels at a ratio of 2 cover 24 units.
    tinted.setDevicePixelRatio(painter->device()->devicePixelRatio());
    painter->save();
    painter->resetTransform();
    painter->drawImage(QPointF(0, 0), tinted);
    painter->restore();
}

} // namespace olvarin
