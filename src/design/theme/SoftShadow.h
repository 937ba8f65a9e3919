#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QRect>
#include <array>

class QPainter;

namespace olvarin::design {

// A blurred rounded rectangle behind a surface. The item extends `spread`
// points beyond the shape on every side (set anchors.margins: -spread).
// It draws nine slices of one small shared tile (keptShadowTile) in the
// scene graph, so a large card holds no picture of its own size.
class SoftShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal spread READ spread NOTIFY shapeChanged)
    // Only this part of the shadow is drawn, in the item's coordinates; an
    // empty rectangle draws all of it. Items that each draw their band of
    // one shadow draw it this way rather than through a clip, which the
    // software renderer rounds on its own, so bands met at a fraction of a
    // pixel would overlap or part.
    Q_PROPERTY(QRectF drawnArea READ drawnArea WRITE setDrawnArea NOTIFY drawnAreaChanged)
public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal spread() const { return m_blur * 1.5; }
    QRectF drawnArea() const { return m_drawnArea; }
    void setDrawnArea(const QRectF& area);

signals:
    void shapeChanged();
    void drawnAreaChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    qreal m_radius = 0;
    qreal m_blur = 0;
    QColor m_color = QColor(0, 0, 0, 30);
    QRectF m_drawnArea;
};

// Where the nine slices of a tile go on an item of the given size in pixels:
// the corners as they are, the tile's middle row and column stretched over
// the rest. Slices of no size are left out.
struct ShadowSlice {
    QRect source;
    QRect target;
};
std::array<ShadowSlice, 9> shadowSlices(QSize tile, QSize pixels);

// The part of a slice within area (in pixels): a slice drawn as it is loses
// the same part of its source; one stretched from a single line keeps it.
struct CutSlice {
    QRectF source;
    QRectF target;
};
CutSlice cutSlice(const ShadowSlice& slice, const QRectF& area);

// The shadow of an item of the given size in pixels, blurred whole.
QImage shadowImage(QSize pixels, qreal scale, qreal radius, qreal blur, const QColor& color);
// The shadow of an item no larger than the smallest one whose corners do not
// touch: its middle row and column are those of every larger item, so
// drawShadow stretches them to the item's size.
QSize tileSize(QSize pixels, qreal scale, qreal radius, qreal blur);
QImage shadowTile(QSize pixels, qreal scale, qreal radius, qreal blur, const QColor& color);
// shadowTile(), made once for every shadow of the same look in the process:
// a page's cards, and the cards of a page made again, share it.
QImage keptShadowTile(QSize pixels, qreal scale, qreal radius, qreal blur, const QColor& color);
void drawShadow(QPainter& painter, QSize pixels, const QImage& tile);

// Box-blurs the alpha of a premultiplied image three times, close to a
// Gaussian of the given standard deviation.
void blurAlpha(QImage& image, double sigma);

} // namespace olvarin::design
