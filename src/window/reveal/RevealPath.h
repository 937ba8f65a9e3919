#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace olvarin::window {

// The geometry of the appearance reveal: a wobbly hole that grows from the
// clicked point until it uncovers the whole window.
struct RevealGeometry {
    static constexpr int blobPoints = 128;

    QRectF bounds;
    QPointF centre;

    // 2 % beyond the distance from the centre to the farthest corner.
    double finalRadius() const;
    // The blob's radius at angle a and progress t.
    double radius(double angle, double t) const;
    // The bounds minus the blob at progress t (0 to 1), for even-odd filling:
    // all of the bounds at 0, nothing of them at 1.
    QPainterPath path(double t) const;
};

} // namespace olvarin::window
