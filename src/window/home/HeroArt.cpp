#include "HeroArt.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace olvarin::window::home {

void HeroArt::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void HeroArt::paint(QPainter* painter)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    const QSize size(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (size.isEmpty())
        return;
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter art(&layer);
        art.setRenderHints(painter->renderHints());
        DitherArt::paint(&art);
        QLinearGradient fade(0, 0, width(), 0);
        fade.setColorAt(0.2, Qt::transparent);
        fade.setColorAt(0.62, Qt::black);
        art.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        art.fillRect(QRectF(0, 0, width(), height()), fade);
    }
    painter->save();
    if (m_radius > 0) {
        // The leading corners lie in the clear part of the fade.
        QPainterPath corners;
        corners.addRoundedRect(QRectF(-m_radius, 0, width() + m_radius, height()), m_radius, m_radius);
        painter->setClipPath(corners);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), layer);
    painter->restore();
}

} // namespace olvarin::window::home
