/*
 * Turns a scene into a grid of dots by ordered dithering. The scene is drawn as a small grey image
 * with one pixel per cell, and each pixel is compared with a repeating 8 by 8 threshold matrix to
 * decide whether its cell gets a dot. The resulting cells become either a vector path, cached
 * under a lock, or pixels stamped straight into an image, which bypasses that cache.
 */
#include "DitherRenderer.h"

#include "design/artwork/Ink.h"

#include <QLocale>
#include <QMutexLocker>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace olvarin {

namespace {

// Gives whole numbers a ".0", so 2 is written "2.0" while 2.5 stays "2.5".
QString shortestDecimal(qreal value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    const bool plainInteger =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || c == u'-'; });
    if (plainInteger)
        text += QStringLiteral(".0");
    return text;
}

std::optional<int> cellCount(qreal length, qreal pitch)
{
    // Only whole cells count: 101 points at pitch 2.5 give 40.4, so 40. A zero pitch gives
    // infinity or NaN, which must be refused before the cast, since converting such a value to int
    // is undefined.
    const double quotient = std::trunc(length / pitch);
    if (!std::isfinite(quotient) || quotient > std::numeric_limits<int>::max() ||
        quotient < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(quotient);
}

} // namespace

DitherRenderer& DitherRenderer::shared()
{
    static DitherRenderer renderer;
    return renderer;
}

// Holds each value from 0 to 63 once, indexed by row and then column.
const std::array<std::array<int, 8>, 8>& DitherRenderer::bayer()
{
    static const std::array<std::array<int, 8>, 8> matrix = {{
        {0, 32, 8, 40, 2, 34, 10, 42},
        {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},
        {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},
        {63, 31, 55, 23, 61, 29, 53, 21},
    }};
    return matrix;
}

// The half step keeps the extremes exact: white (255) has darkness 0 and gets no dot, black (0)
// has darkness 1 and beats even 63.5/64. Grey 128 has darkness of about 0.498, which exceeds the
// thresholds of entries 0 to 31, so half the cells get a dot. Coordinates must not be negative, as
// % would then give a negative index.
bool DitherRenderer::hasDot(int gray, int x, int y)
{
    const double darkness = 1.0 - gray / 255.0;
    return darkness > (bayer()[size_t(y % 8)][size_t(x % 8)] + 0.5) / 64.0;
}

QString DitherRenderer::cacheKey(DitherScene scene, int columns, int rows, qreal pitch, qreal dot)
{
    return QStringLiteral("%1-%2x%3-%4-%5")
        .arg(rawValue(scene))
        .arg(columns)
        .arg(rows)
        .arg(shortestDecimal(pitch), shortestDecimal(dot));
}

std::optional<QSize> DitherRenderer::grid(QSizeF size, qreal pitch)
{
    const auto columns = cellCount(size.width(), pitch);
    const auto rows = cellCount(size.height(), pitch);
    // Fewer than two cells either way means no picture: 100 by 4 points at pitch 2.5 is 40 by 1
    // cells, so nothing is drawn.
    if (!columns || !rows || *columns < 2 || *rows < 2)
        return std::nullopt;
    return QSize(*columns, *rows);
}

QImage DitherRenderer::renderGray(DitherScene scene, int columns, int rows)
{
    QImage image(columns, rows, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    if (!painter.isActive())
        return {};
    painter.setRenderHint(QPainter::Antialiasing);
    // The scene is drawn in units of the image's height: y runs from 0 to 1 and x from 0 to
    // columns / rows, so 40 by 20 cells give a width of 2.
    painter.scale(rows, rows);
    Ink ink(painter, qreal(columns) / rows);
    ink.draw(scene);
    return image;
}

QPainterPath DitherRenderer::dots(DitherScene scene, QSizeF size, qreal pitch, qreal dot)
{
    const auto cells = grid(size, pitch);
    if (!cells)
        return {};
    const QString key = cacheKey(scene, cells->width(), cells->height(), pitch, dot);

    // Held through the rendering too, so that threads asking for the same key render it once.
    // dotCells() is called under this lock and must not take it.
    QMutexLocker locker(&m_lock);
    if (const auto found = m_cache.constFind(key); found != m_cache.constEnd())
        return *found;

    ++m_renders;
    QPainterPath path;
    // Dots wider than the pitch overlap; the odd-even rule would leave holes there.
    path.setFillRule(Qt::WindingFill);
    // Centres the dot in its cell: pitch 2.5 and dot 2 leave 0.25 on each side. It is negative
    // when the dot is wider than the pitch.
    const qreal inset = (pitch - dot) / 2;
    for (const QPoint& cell : dotCells(scene, size, pitch))
        path.addEllipse(QRectF(cell.x() * pitch + inset, cell.y() * pitch + inset, dot, dot));
    // A full cache is emptied whole; no order of use is tracked.
    if (m_cache.size() >= cacheLimit)
        m_cache.clear();
    m_cache.insert(key, path);
    return path;
}

// Lists the cells row by row. A grid that is refused or an image that could not be made gives an
// empty list.
std::vector<QPoint> DitherRenderer::dotCells(DitherScene scene, QSizeF size, qreal pitch)
{
    std::vector<QPoint> cells;
    const auto grid = DitherRenderer::grid(size, pitch);
    if (!grid)
        return cells;
    const QImage image = renderGray(scene, grid->width(), grid->height());
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (hasDot(line[x], x, y))
                cells.emplace_back(x, y);
        }
    }
    return cells;
}

void DitherRenderer::stampDots(QImage& target, const std::vector<QPoint>& cells, qreal pitch, qreal dot,
                               qreal ratio)
{
    // The loops below read and write pixels as 32-bit values with alpha on top, so other formats
    // are left untouched.
    if (target.isNull() || cells.empty() || dot <= 0 || ratio <= 0 ||
        target.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const qreal inset = (pitch - dot) / 2;
    const qreal across = dot * ratio;
    // One picture of a dot for each offset within a pixel, in 64ths.
    constexpr int steps = 64;
    // Room for the dot, its shift of less than a pixel and a spare pixel: dot 2 at ratio 2 is 4
    // pixels across, in a stamp of side 6.
    const int side = int(std::ceil(across)) + 2;
    QHash<int, QImage> stamps;
    // The returned reference points into the hash and may not outlive the next call, which can
    // insert and move entries.
    auto stampFor = [&](int stepX, int stepY) -> const QImage& {
        const int key = stepX * steps + stepY;
        auto found = stamps.find(key);
        if (found == stamps.end()) {
            QImage stamp(side, side, QImage::Format_ARGB32_Premultiplied);
            stamp.fill(Qt::transparent);
            QPainter painter(&stamp);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath one;
            one.addEllipse(QRectF(qreal(stepX) / steps, qreal(stepY) / steps, across, across));
            painter.fillPath(one, Qt::black);
            painter.end();
            found = stamps.insert(key, stamp);
        }
        return *found;
    };
    const int width = target.width();
    const int height = target.height();
    for (const QPoint& cell : cells) {
        const qreal left = (cell.x() * pitch + inset) * ratio;
        const qreal top = (cell.y() * pitch + inset) * ratio;
        const int column = int(std::floor(left));
        const int row = int(std::floor(top));
        // Splits the position into a whole pixel and a step: cell 1 at pitch 2.5, dot 2 and ratio
        // 2 starts at 5.5, so pixel 5, step 32. A fraction such as 0.995 rounds to 64 and is held
        // at 63, the last step.
        const int stepX = std::min(steps - 1, int(std::lround((left - column) * steps)));
        const int stepY = std::min(steps - 1, int(std::lround((top - row) * steps)));
        const QImage& stamp = stampFor(stepX, stepY);
        for (int y = 0; y < side; ++y) {
            // Stamps may reach past the edges, where their rows and columns are skipped.
            if (row + y < 0 || row + y >= height)
                continue;
            const auto* from = reinterpret_cast<const quint32*>(stamp.constScanLine(y));
            auto* to = reinterpret_cast<quint32*>(target.scanLine(row + y));
            for (int x = 0; x < side; ++x) {
                if (column + x < 0 || column + x >= width)
                    continue;
                // Black in premultiplied form is alpha alone, so only alpha is added. Where dots
                // meet the sum is capped at 255, since 200 + 100 would otherwise overflow the
                // byte.
                const quint32 added = (from[x] >> 24) + (to[column + x] >> 24);
                to[column + x] = std::min<quint32>(added, 255) << 24;
            }
        }
    }
}

QStringList DitherRenderer::cachedKeys() const
{
    QMutexLocker locker(&m_lock);
    return m_cache.keys();
}

// Counts the paths dots() had to build, not its cache hits or direct calls to dotCells().
int DitherRenderer::renderCount() const
{
    QMutexLocker locker(&m_lock);
    return m_renders;
}

} // namespace olvarin
