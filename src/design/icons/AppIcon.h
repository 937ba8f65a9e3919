#pragma once

#include "design/icons/Hugeicon.h"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QTransform>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace olvarin {

// An interface icon: the named drawing stroked with round caps and joins in
// a size × size square, at a line width that grows with the size. It has no
// accessible role: the control that shows it supplies the label.
class AppIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The icon's name, e.g. "chevronRight".
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
    // Side of the square frame in points.
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    // Stroke width in design units (as if the icon were 24 points wide).
    Q_PROPERTY(qreal weight READ weight WRITE setWeight NOTIFY weightChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth NOTIFY lineWidthChanged)
public:
    explicit AppIcon(QQuickItem* parent = nullptr);

    QString icon() const { return m_name; }
    void setIcon(const QString& name);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    qreal weight() const { return m_weight; }
    void setWeight(qreal weight);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal lineWidth() const;

    void paint(QPainter* painter) override;

signals:
    void iconChanged();
    void sizeChanged();
    void weightChanged();
    void colorChanged();
    void lineWidthChanged();

private:
    // The stroke's coverage in the pixels of the painter's device, drawn
    // again only when the shape, the item's size or the scale change.
    const QImage& coverage(QPainter& painter);

    QString m_name;
    std::optional<Hugeicon> m_icon;
    qreal m_size = 24;
    qreal m_weight = 1.5;
    QColor m_color = Qt::black;
    // A new colour (a theme switch, a hover) only tints the coverage:
    // stroking the curves again is what costs.
    QImage m_coverage;
    QTransform m_coverageTransform;
};

} // namespace olvarin
