#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <array>

namespace olvarin {

// The five-bar mark: capsules 0.15 of the height wide, 0.105 apart, of the
// fixed heights `bars` (fractions of the height), vertically centred. The
// implicit width follows the height.
class BrandMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    static constexpr std::array<qreal, 5> bars = {0.27, 0.62, 1, 0.76, 0.38};

    explicit BrandMark(QQuickItem* parent = nullptr);

    static qreal widthForHeight(qreal height);
    // The capsules of a mark `height` high, left to right.
    static std::array<QRectF, 5> capsules(qreal height);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void colorChanged();

private:
    QColor m_color = Qt::black;
};

} // namespace olvarin
