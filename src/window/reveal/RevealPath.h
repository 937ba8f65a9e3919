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
    // Every point nearer the centre than the inner radius is in the hole at
    // progress t; no point farther than the outer one is.
    double innerRadius(double t) const;
    double outerRadius(double t) const;
    // The hole at progress t (0 to 1): empty at 0, beyond the bounds at 1.
    QPainterPath hole(double t) const;
};

} // namespace olvarin::window
