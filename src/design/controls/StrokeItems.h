#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace olvarin::design {

// The open ring of a spinner: 8 % to 72 % of a circle, stroked with round
// ends. The Spinner view turns it.
class SpinnerArc : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth NOTIFY sizeChanged)
public:
    explicit SpinnerArc(QQuickItem* parent = nullptr);

    static qreal lineWidthFor(qreal size);

    qreal size() const { return m_size; }
    void setSize(qreal size);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal lineWidth() const { return lineWidthFor(m_size); }

    void paint(QPainter* painter) override;

signals:
    void sizeChanged();
    void colorChanged();

private:
    qreal m_size = 16;
    QColor m_color = Qt::black;
};

// The check mark drawn in: the part of its outline from the start up to
// `trim` (0 to 1) is stroked with round ends and joins.
class CheckStroke : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(qreal trim READ trim WRITE setTrim NOTIFY trimChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth NOTIFY sizeChanged)
public:
    explicit CheckStroke(QQuickItem* parent = nullptr);

    static qreal lineWidthFor(qreal size);
    // The icon set's check outline, in its 24-unit box.
    static QPainterPath designPath();

    qreal size() const { return m_size; }
    void setSize(qreal size);
    qreal trim() const { return m_trim; }
    void setTrim(qreal trim);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal lineWidth() const { return lineWidthFor(m_size); }

    void paint(QPainter* painter) override;

signals:
    void sizeChanged();
    void trimChanged();
    void colorChanged();

private:
    qreal m_size = 16;
    qreal m_trim = 1;
    QColor m_color = Qt::black;
};

} // namespace olvarin::design
