#pragma once

#include "design/artwork/DitherArt.h"

#include <QImage>
#include <QPainter>

namespace olvarin::window::home {

// The Home hero's dot picture, fading in from the leading edge: clear up to
// 20 % of its width, rising to full at 62 %, its trailing corners rounded
// with the hero's. The fade is painted with the picture, so it needs no
// shader and works with the software renderer. The faded picture is kept
// between pages, so a return to Home only draws it again.
class HeroArt : public olvarin::DitherArt {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    using DitherArt::DitherArt;

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter* painter) override;

    // How many times a faded picture was made rather than taken from the
    // one kept.
    static int layerRenders();

signals:
    void radiusChanged();

private:
    QImage layer(const QSize& pixels, qreal ratio, QPainter::RenderHints hints);

    qreal m_radius = 0;
};

} // namespace olvarin::window::home
