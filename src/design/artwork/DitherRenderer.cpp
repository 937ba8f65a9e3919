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

    QMutexLocker locker(&m_lock);
    if (const auto found = m_cache.constFind(key); found != m_cache.constEnd())
        return *found;

    ++m_renders;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const QImage image = renderGray(scene, cells->width(), cells->height());
    if (!image.isNull()) {
        const qreal inset = (pitch - dot) / 2;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                if (hasDot(line[x], x, y))
                    path.addEllipse(QRectF(x * pitch + inset, y * pitch + inset, dot, dot));
            }
        }
    }
    if (m_cache.size() >= cacheLimit)
        m_cache.clear();
    m_cache.insert(key, path);
    return path;
}

QStringList DitherRenderer::cachedKeys() const
{
    QMutexLocker locker(&m_lock);
    return m_cache.keys();
}

int DitherRenderer::renderCount() const
{
    QMutexLocker locker(&m_lock);
    return m_renders;
}

} // namespace olvarin
