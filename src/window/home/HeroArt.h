#pragma once

#include "design/artwork/DitherArt.h"

namespace olvarin::window::home {

// The Home hero's dot picture, fading in from the leading edge: clear up to
// 20 % of its width, rising to full at 62 %, its trailing corners rounded
// with the hero's. The fade is painted with the picture, so it needs no
// shader and works with the software renderer.
class HeroArt : public DitherArt {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    using DitherArt::DitherArt;

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter* painter) override;

signals:
    void radiusChanged();

private:
    qreal m_radius = 0;
};

} // namespace olvarin::window::home
