#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace olvarin {

// The logo: a feather of five lobes. As an item it fills its height and
// takes the matching width (implicitWidth follows the height).
class VoiceFeatherMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit VoiceFeatherMark(QQuickItem* parent = nullptr);

    // The outline in design units (y down), built once.
    static const QPainterPath& outline();
    // Width of the mark drawn `height` points high (not rounded).
    static qreal widthForHeight(qreal height);

    // Tray images, black on transparent like the system's template images:
    // the mark 17 points high in an 18-point image whose width is the mark's
    // width rounded up; the recording image is 6 points wider and carries a
    // dot of diameter 4 beside the mark. Built once, at 2 pixels per point.
    static const QImage& menuBarIdle();
    static const QImage& menuBarRecording();
    // The same drawing in another ink, for panels that do not tint icons.
    static QImage menuBarImage(bool recording, qreal pixelRatio, const QColor& ink = Qt::black);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void colorChanged();

private:
    QColor m_color = Qt::black;
};

} // namespace olvarin
