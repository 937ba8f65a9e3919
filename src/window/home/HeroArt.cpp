#include "HeroArt.h"

#include <QLinearGradient>
#include <QMutex>
#include <QPainterPath>
#include <cmath>

namespace olvarin::window::home {

namespace {
// The last faded picture made, for any hero: the page is made anew on every
// visit, and its picture rarely changes between visits. Painting may run on
// a render thread, hence the lock.
struct KeptLayer {
    QString scene;
    QSize pixels;
    qreal ratio = 0;
    qreal pitch = 0;
    qreal dot = 0;
    QColor color;
    QPainter::RenderHints hints;
    QImage image;
    int renders = 0;
};

QMutex keptLock;
KeptLayer kept;
} // namespace

void HeroArt::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

int HeroArt::layerRenders()
{
    QMutexLocker locker(&keptLock);
    return kept.renders;
}

QImage HeroArt::layer(const QSize& pixels, qreal ratio, QPainter::RenderHints hints)
{
    QMutexLocker locker(&keptLock);
    if (!kept.image.isNull() && kept.scene == scene() && kept.pixels == pixels && kept.ratio == ratio &&
        kept.pitch == pitch() && kept.dot == dot() && kept.color == color() && kept.hints == hints)
        return kept.image;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter art(&image);
        art.setRenderHints(hints);
        DitherArt::paint(&art);
        QLinearGradient fade(0, 0, width(), 0);
        fade.setColorAt(0.2, Qt::transparent);
        fade.setColorAt(0.62, Qt::black);
        art.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        art.fillRect(QRectF(0, 0, width(), height()), fade);
    }
    kept = {scene(), pixels, ratio, pitch(), dot(), color(), hints, image, kept.renders + 1};
    return image;
}

void HeroArt::paint(QPainter* painter)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    const QSize size(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (size.isEmpty())
        return;
    const QImage faded = layer(size, ratio, painter->renderHints());
    painter->save();
    if (m_radius > 0) {
        // The leading corners lie in the clear part of the fade.
        QPainterPath corners;
        corners.addRoundedRect(QRectF(-m_radius, 0, width() + m_radius, height()), m_radius, m_radius);
        painter->setClipPath(corners);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), faded);
    painter->restore();
}

} // namespace olvarin::window::home
