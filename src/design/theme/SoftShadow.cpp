#include "SoftShadow.h"

#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <array>
#include <cmath>
#include <vector>

namespace olvarin::design {

namespace {
// The slices as image nodes sharing one texture of the tile.
class ShadowNode : public QSGNode {
public:
    ~ShadowNode() override
    {
        // The slices do not own the texture; they go after it without
        // touching it.
        delete texture;
    }
    QSGTexture* texture = nullptr;
    qint64 tileKey = 0;
    std::array<QSGImageNode*, 9> slices{};
};
} // namespace

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &SoftShadow::shapeChanged, this, &QQuickItem::update);
}

void SoftShadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* SoftShadow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * scale).toSize();
    if (pixels.isEmpty() || !window()) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<ShadowNode*>(old);
    if (!node) {
        node = new ShadowNode;
        for (QSGImageNode*& slice : node->slices) {
            slice = window()->createImageNode();
            // A slice is drawn as it is or stretched from a single line:
            // smoothing would only blur it by part of a pixel where it stands
            // between pixels, and it puts the software renderer on its slow
            // path for scaled images, the larger part of drawing a list of
            // cards.
            slice->setFiltering(QSGTexture::Nearest);
            slice->setOwnsTexture(false);
            node->appendChildNode(slice);
        }
    }
    const QImage tile = keptShadowTile(pixels, scale, m_radius, m_blur, m_color);
    if (!node->texture || node->tileKey != tile.cacheKey()) {
        QSGTexture* texture = window()->createTextureFromImage(tile);
        for (QSGImageNode* slice : node->slices)
            slice->setTexture(texture);
        delete node->texture;
        node->texture = texture;
        node->tileKey = tile.cacheKey();
    }
    const std::array<ShadowSlice, 9> slices = shadowSlices(tile.size(), pixels);
    const QRectF area = m_drawnArea.isEmpty()
                            ? QRectF(QPointF(0, 0), QSizeF(pixels))
                            : QRectF(m_drawnArea.topLeft() * scale, m_drawnArea.size() * scale);
    for (size_t i = 0; i < slices.size(); ++i) {
        const CutSlice cut = cutSlice(slices[i], area);
        node->slices[i]->setSourceRect(cut.source);
        node->slices[i]->setRect(QRectF(cut.target.topLeft() / scale, cut.target.size() / scale));
        node->slices[i]->markDirty(QSGNode::DirtyMaterial);
    }
    return node;
}

void SoftShadow::setDrawnArea(const QRectF& area)
{
    if (m_drawnArea == area)
        return;
    m_drawnArea = area;
    emit drawnAreaChanged();
    update();
}

void SoftShadow::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit shapeChanged();
}

void SoftShadow::setBlur(qreal blur)
{
    if (qFuzzyCompare(m_blur, blur))
        return;
    m_blur = blur;
    emit shapeChanged();
}

void SoftShadow::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit shapeChanged();
}

QImage shadowImage(QSize pixels, qreal scale, qreal radius, qreal blur, const QColor& color)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shape(&image);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.scale(scale, scale);
        const qreal spread = blur * 1.5;
        const QRectF body =
            QRectF(QPointF(0, 0), QSizeF(pixels) / scale).adjusted(spread, spread, -spread, -spread);
        QPainterPath path;
        path.addRoundedRect(body, radius, radius);
        shape.fillPath(path, color);
    }
    // The blur radius is taken as twice the standard deviation.
    blurAlpha(image, blur * scale / 2);
    return image;
}

QSize tileSize(QSize pixels, qreal scale, qreal radius, qreal blur)
{
    // From the item's edge the shadow varies over the spread outside the
    // shape, the spread the blur reaches inside it and the corner's radius;
    // past that every row (and column) of the shadow repeats.
    const int corner = int(std::ceil((3 * blur + radius) * scale)) + 2;
    const int side = 2 * corner + 1;
    return {std::min(pixels.width(), side), std::min(pixels.height(), side)};
}

QImage shadowTile(QSize pixels, qreal scale, qreal radius, qreal blur, const QColor& color)
{
    return shadowImage(tileSize(pixels, scale, radius, blur), scale, radius, blur, color);
}

QImage keptShadowTile(QSize pixels, qreal scale, qreal radius, qreal blur, const QColor& color)
{
    struct Kept {
        QSize size;
        qreal scale, radius, blur;
        QColor color;
        QImage tile;
    };
    // Few looks are in use at once; painting may run on a render thread.
    static constexpr size_t limit = 16;
    static QMutex lock;
    static std::vector<Kept> kept;
    const QSize size = tileSize(pixels, scale, radius, blur);
    QMutexLocker locker(&lock);
    for (const Kept& each : kept) {
        if (each.size == size && each.scale == scale && each.radius == radius && each.blur == blur &&
            each.color == color)
            return each.tile;
    }
    if (kept.size() >= limit)
        kept.clear();
    kept.push_back({size, scale, radius, blur, color, shadowImage(size, scale, radius, blur, color)});
    return kept.back().tile;
}

std::array<ShadowSlice, 9> shadowSlices(QSize tile, QSize pixels)
{
    // Source and target spans of the three slices along one axis: the tile's
    // middle line stretches over whatever the target has beyond the tile.
    struct Span {
        int source, sourceLength, target, targetLength;
    };
    auto spans = [](int tile, int target) {
        const int near = tile / 2;
        const int far = tile - near - 1;
        return std::array<Span, 3>{Span{0, near, 0, near}, Span{near, 1, near, target - near - far},
                                   Span{tile - far, far, target - far, far}};
    };
    const auto across = spans(tile.width(), pixels.width());
    const auto down = spans(tile.height(), pixels.height());
    std::array<ShadowSlice, 9> slices{};
    size_t next = 0;
    for (const Span& row : down)
        for (const Span& column : across) {
            ShadowSlice& slice = slices[next++];
            if (row.sourceLength == 0 || column.sourceLength == 0)
                continue;
            slice.source = QRect(column.source, row.source, column.sourceLength, row.sourceLength);
            slice.target = QRect(column.target, row.target, column.targetLength, row.targetLength);
        }
    return slices;
}

CutSlice cutSlice(const ShadowSlice& slice, const QRectF& area)
{
    const QRectF target(slice.target);
    const QRectF kept = target.intersected(area);
    if (slice.source.isEmpty() || kept.isEmpty())
        return {};
    QRectF source(slice.source);
    if (source.width() == target.width()) {
        source.setLeft(source.left() + kept.left() - target.left());
        source.setWidth(kept.width());
    }
    if (source.height() == target.height()) {
        source.setTop(source.top() + kept.top() - target.top());
        source.setHeight(kept.height());
    }
    return {source, kept};
}

void drawShadow(QPainter& painter, QSize pixels, const QImage& tile)
{
    for (const ShadowSlice& slice : shadowSlices(tile.size(), pixels)) {
        if (!slice.source.isEmpty())
            painter.drawImage(slice.target, tile, slice.source);
    }
}

namespace {
void boxBlurLine(uchar* data, int count, int stride, int radius, std::vector<int>& scratch)
{
    scratch.assign(count, 0);
    for (int i = 0; i < count; ++i)
        scratch[i] = data[i * stride];
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += (i >= 0 && i < count) ? scratch[i] : 0;
    for (int i = 0; i < count; ++i) {
        data[i * stride] = static_cast<uchar>((sum + window / 2) / window);
        const int leaving = i - radius;
        const int entering = i + radius + 1;
        sum -= (leaving >= 0 && leaving < count) ? scratch[leaving] : 0;
        sum += (entering < count) ? scratch[entering] : 0;
    }
}
} // namespace

void blurAlpha(QImage& image, double sigma)
{
    if (sigma <= 0.3)
        return;
    // Three box passes of width w have variance (w² − 1) / 4.
    const int width = std::max(1, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1))));
    const int radius = width / 2;
    if (radius < 1)
        return;
    // Every pixel has the same colour, so blurring the premultiplied channels
    // together keeps the colour and softens only the coverage.
    std::vector<int> scratch;
    const int w = image.width();
    const int h = image.height();
    const int bpl = image.bytesPerLine();
    uchar* bits = image.bits();
    for (int pass = 0; pass < 3; ++pass) {
        for (int channel = 0; channel < 4; ++channel) {
            for (int y = 0; y < h; ++y)
                boxBlurLine(bits + y * bpl + channel, w, 4, radius, scratch);
            for (int x = 0; x < w; ++x)
                boxBlurLine(bits + x * 4 + channel, h, bpl, radius, scratch);
        }
    }
}

} // namespace olvarin::design
