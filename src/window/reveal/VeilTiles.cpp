/*
 * Splits the bounds into a grid and answers, for each tile, whether the hole misses it, crosses it
 * or swallows it. coverOf() decides this from distances alone, so edgeImage() with its painting is
 * needed just for crossed tiles. sourceOf() maps tiles to snapshot pixels for both the plain and
 * the cut ones.
 */
#include "VeilTiles.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace olvarin::window {

VeilTiles::VeilTiles(const QImage& snapshot, RevealGeometry geometry)
    : m_snapshot(snapshot.convertedTo(QImage::Format_RGB32)), m_geometry(geometry)
{
    const QRectF& bounds = m_geometry.bounds;
    // Tiles in the last column and row are trimmed to the bounds: a width of 150 gives 64, 64 and
    // 22.
    for (double y = bounds.top(); y < bounds.bottom(); y += side) {
        for (double x = bounds.left(); x < bounds.right(); x += side)
            m_tiles << QRectF(QPointF(x, y), QPointF(std::min(x + side, bounds.right()),
                                                     std::min(y + side, bounds.bottom())));
    }
}

VeilTiles::Cover VeilTiles::coverOf(const QRectF& tile, double t) const
{
    const QPointF centre = m_geometry.centre;
    // The nearest distance is 0 along an axis where the centre lies within the tile's span. For a
    // centre at x = 100 and a tile from 128 to 192, nearX is 28 and farX is 92.
    const double nearX = std::max({tile.left() - centre.x(), 0.0, centre.x() - tile.right()});
    const double nearY = std::max({tile.top() - centre.y(), 0.0, centre.y() - tile.bottom()});
    const double farX = std::max(std::abs(tile.left() - centre.x()), std::abs(tile.right() - centre.x()));
    const double farY = std::max(std::abs(tile.top() - centre.y()), std::abs(tile.bottom() - centre.y()));
    // At t = 0 the outer radius is 0, and the >= keeps even the tile under the centre whole.
    if (std::hypot(nearX, nearY) >= m_geometry.outerRadius(t))
        return Cover::whole;
    if (std::hypot(farX, farY) <= m_geometry.innerRadius(t))
        return Cover::none;
    return Cover::edge;
}

QRect VeilTiles::sourceOf(const QRectF& tile) const
{
    const QRectF& bounds = m_geometry.bounds;
    const double scaleX = m_snapshot.width() / bounds.width();
    const double scaleY = m_snapshot.height() / bounds.height();
    // Rounding edges instead of sizes leaves no gap or overlap: at scale 1.25, tiles 0 to 64 and
    // 64 to 128 take pixels 0 to 79 and 80 to 159.
    const auto pixelX = [&](double x) { return int(std::lround((x - bounds.left()) * scaleX)); };
    const auto pixelY = [&](double y) { return int(std::lround((y - bounds.top()) * scaleY)); };
    return QRect(QPoint(pixelX(tile.left()), pixelY(tile.top())),
                 QPoint(pixelX(tile.right()) - 1, pixelY(tile.bottom()) - 1));
}

QImage VeilTiles::edgeImage(const QRectF& tile, const QPainterPath& hole) const
{
    const QRect source = sourceOf(tile);
    QImage image = m_snapshot.copy(source).convertedTo(QImage::Format_ARGB32_Premultiplied);
    // A snapshot may carry a device pixel ratio, which would scale the painter a second time.
    image.setDevicePixelRatio(1);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF& bounds = m_geometry.bounds;
    // The painter applies these in reverse: a point of the hole is taken relative to the bounds,
    // scaled to pixels, then moved to the tile's corner.
    painter.translate(-source.topLeft());
    painter.scale(m_snapshot.width() / bounds.width(), m_snapshot.height() / bounds.height());
    painter.translate(-bounds.topLeft());
    // This mode erases by the fill's alpha, so the antialiased rim turns partly transparent and
    // the black itself does not show.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(hole, Qt::black);
    return image;
}

} // namespace olvarin::window
