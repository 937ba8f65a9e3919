#pragma once

#include "RevealPath.h"

#include <QImage>
#include <QList>
#include <QRect>

namespace olvarin::window {

// The veil cut into square tiles, so that a frame of the reveal redraws only
// the tiles the hole's edge crosses: every other tile shows its part of the
// snapshot as it is, or nothing.
class VeilTiles {
public:
    enum class Cover { whole, edge, none };

    static constexpr double side = 64;

    // The snapshot covers the geometry's bounds, at any pixel density.
    VeilTiles(const QImage& snapshot, RevealGeometry geometry);

    const RevealGeometry& geometry() const { return m_geometry; }
    // Held without an alpha channel (the window is opaque), so that the
    // renderer skips whatever lies beneath a covered tile.
    const QImage& snapshot() const { return m_snapshot; }
    // In the bounds' coordinates, row by row.
    const QList<QRectF>& tiles() const { return m_tiles; }

    Cover coverOf(const QRectF& tile, double t) const;
    // The tile's pixels in the snapshot; neighbouring tiles share their edges.
    QRect sourceOf(const QRectF& tile) const;
    // The tile's part of the snapshot with the hole cut out.
    QImage edgeImage(const QRectF& tile, const QPainterPath& hole) const;

private:
    QImage m_snapshot;
    RevealGeometry m_geometry;
    QList<QRectF> m_tiles;
};

} // namespace olvarin::window
