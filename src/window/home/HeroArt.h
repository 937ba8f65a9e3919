#pragma once

#include "design/artwork/DitherArt.h"

namespace olvarin::window::home {

// The Home hero's dot picture, fading in from the leading edge: clear up to
// 20 % of its width, rising to full at 62 %. The fade is painted with the
// picture, so it needs no shader and works with the software renderer.
class HeroArt : public DitherArt {
    Q_OBJECT
    QML_ELEMENT
public:
    using DitherArt::DitherArt;

    void paint(QPainter* painter) override;
};

} // namespace olvarin::window::home
