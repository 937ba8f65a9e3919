#include "HeroArt.h"

#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

namespace olvarin::window::home {

namespace {
struct LayerShape {
    QString scene;
    QSize pixels;
    qreal ratio = 0;
    qreal pitch = 0;
    qreal dot = 0;
    qreal radius = 0;
    bool operator==(const LayerShape&) const = default;
};

// The last faded coverage made, for any hero: the page is made anew on every
// visit, and its picture rarely changes between visits. Pictures may be made
// on a render thread, hence the lock.
struct KeptLayer {
    LayerShape shape;
    TintedCoverage coverage;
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

QImage HeroArt::tintedCoverage(const QSize& pixels, qreal ratio)
{
    QMutexLocker locker(&keptLock);
    const LayerShape shape{scene(), pixels, ratio, pitch(), dot(), m_radius};
    if (kept.coverage.coverage().isNull() || kept.shape != shape) {
        kept.shape = shape;
        kept.coverage = TintedCoverage(fadedCoverage(pixels, ratio));
        ++kept.renders;
    }
    return kept.coverage.tinted(color());
}

QImage HeroArt::fadedCoverage(const QSize& pixels, qreal ratio) const
{
    QImage coverage = stampedCoverage(pixels, ratio);
    if (coverage.isNull())
        return coverage;
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient fade(0, 0, width(), 0);
    fade.setColorAt(0.2, Qt::transparent);
    fade.setColorAt(0.62, Qt::black);
    painter.fillRect(QRectF(0, 0, width(), height()), fade);
    if (m_radius > 0) {
        // The leading corners lie in the clear part of the fade.
        QPainterPath card;
        card.addRoundedRect(QRectF(-m_radius, 0, width() + m_radius, height()), m_radius, m_radius);
        QPainterPath outside;
        outside.addRect(QRectF(0, 0, width(), height()));
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(outside.subtracted(card), Qt::black);
    }
    return coverage;
}

} // namespace olvarin::window::home
