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
    m_icon = hugeiconFromRaw(name);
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

void AppIcon::paint(QPainter* painter)
{
    if (!m_icon)
        return;
    const QRectF frame((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    QPen pen(m_color, lineWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->strokePath(HugeiconShape::path(*m_icon, frame), pen);
}

} // namespace olvarin
