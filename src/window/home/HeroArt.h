#pragma once

#include "design/artwork/DitherArt.h"

namespace olvarin::window::home {

// The Home hero's dot picture, fading in from the leading edge: clear up to
// 20 % of its width, rising to full at 62 %, its trailing corners rounded
// with the hero's. The fade and the corners are part of the picture's
// coverage, so it needs no shader and works with the software renderer. The
// coverage and its tints are kept between pages, so a return to Home draws
// nothing again.
class HeroArt : public olvarin::DitherArt {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    using DitherArt::DitherArt;

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // How many times a faded coverage was made rather than taken from the
    // one kept.
    static int layerRenders();

signals:
    void radiusChanged();

protected:
    QImage tintedCoverage(const QSize& pixels, qreal ratio) override;

private:
    QImage fadedCoverage(const QSize& pixels, qreal ratio) const;

    qreal m_radius = 0;
};

} // namespace olvarin::window::home
