#pragma once

#include "design/artwork/DitherScene.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainterPath>
#include <QPoint>
#include <QSizeF>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace olvarin {

// Turns a scene into a path of round dots: the scene is drawn in gray at one
// pixel per grid cell, ordered-dithered with the 8 × 8 Bayer matrix, and
// every surviving cell becomes a circle. Finished paths are kept by scene,
// grid, pitch and dot; at most 13 are kept, and the 14th empties the cache.
class DitherRenderer {
public:
    static constexpr int cacheLimit = 13;

    // The one renderer the views share.
    static DitherRenderer& shared();

    // Dots for a view of `size` points, one cell every `pitch` points, each
    // dot `dot` points across, in the view's coordinates. Empty when the grid
    // has fewer than 2 columns or rows.
    QPainterPath dots(DitherScene scene, QSizeF size, qreal pitch, qreal dot);
    // The cells of the same grid that get a dot, row by row.
    static std::vector<QPoint> dotCells(DitherScene scene, QSizeF size, qreal pitch);
    // Draws the dots of these cells in black into a premultiplied image of
    // `ratio` pixels per point, as filling dots() does but stamping one
    // antialiased picture of a dot per sub-pixel offset: much faster for
    // the thousands of dots of a picture. Dots that overlap (a dot wider
    // than the pitch) add up their coverage.
    static void stampDots(QImage& target, const std::vector<QPoint>& cells, qreal pitch, qreal dot,
                          qreal ratio);

    // E.g. "downtown-240x96-2.5-2.0".
    static QString cacheKey(DitherScene scene, int columns, int rows, qreal pitch, qreal dot);
    // The grid for a size, or nullopt when it is not a usable whole number of
    // cells (zero pitch, infinite or undefined size, fewer than 2 cells).
    static std::optional<QSize> grid(QSizeF size, qreal pitch);

    // The scene in gray, one pixel per cell; a null image if the bitmap
    // cannot be made.
    static QImage renderGray(DitherScene scene, int columns, int rows);
    // The standard Bayer index matrix, rows indexed by y.
    static const std::array<std::array<int, 8>, 8>& bayer();
    // Whether the cell at (x, y) of a pixel of this gray value gets a dot.
    static bool hasDot(int gray, int x, int y);

    QStringList cachedKeys() const;
    int renderCount() const;

private:
    mutable QMutex m_lock;
    QHash<QString, QPainterPath> m_cache;
    int m_renders = 0;
};

} // namespace olvarin
