#include "SoftShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <cmath>
#include <vector>

namespace olvarin::design {

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &SoftShadow::shapeChanged, this, [this] {
        m_cache = {};
        update();
    });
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

void SoftShadow::paint(QPainter* painter)
{
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * scale).toSize();
    if (pixels.isEmpty())
        return;
    if (m_cache.isNull() || m_cacheSize != pixels) {
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cache.fill(Qt::transparent);
        {
            QPainter shape(&m_cache);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.scale(scale, scale);
            const QRectF body =
                QRectF(QPointF(0, 0), size()).adjusted(spread(), spread(), -spread(), -spread());
            QPainterPath path;
            path.addRoundedRect(body, m_radius, m_radius);
            shape.fillPath(path, m_color);
        }
        // The blur radius is taken as twice the standard deviation.
        blurAlpha(m_cache, m_blur * scale / 2);
        m_cache.setDevicePixelRatio(scale);
        m_cacheSize = pixels;
    }
    painter->drawImage(QPointF(0, 0), m_cache);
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
