/*
 * Describes the hole as a circle that grows with t and wobbles by angle. hole() samples radius()
 * into a closed polygon, while innerRadius() and outerRadius() bound that polygon without building
 * it. The wobble fades out at both ends, so the shape is round as it reaches its final size.
 */
#include "RevealPath.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace olvarin::window {

double RevealGeometry::finalRadius() const
{
    const double dx = std::max(centre.x() - bounds.left(), bounds.right() - centre.x());
    const double dy = std::max(centre.y() - bounds.top(), bounds.bottom() - centre.y());
    return 1.02 * std::hypot(dx, dy);
}

namespace {

// The two sines in radius() have amplitudes 0.12 and 0.06, so their sum stays within this bound.
// Change them together, or innerRadius() and outerRadius() no longer hold.
constexpr double largestWobble = 0.12 + 0.06;

double wobbleStrength(double t)
{
    return std::pow(std::sin(std::numbers::pi * t), 2);
}

} // namespace

double RevealGeometry::radius(double angle, double t) const
{
    const double turn = 0.8 * std::numbers::pi * t;
    return t * finalRadius() *
           (1 + wobbleStrength(t) * (0.12 * std::sin(3 * angle + turn) + 0.06 * std::sin(2 * angle - turn)));
}

double RevealGeometry::innerRadius(double t) const
{
    // The blob is a polygon: its edges cut inside the circle through its
    // corners.
    return t * finalRadius() * (1 - largestWobble * wobbleStrength(t)) *
           std::cos(std::numbers::pi / blobPoints);
}

double RevealGeometry::outerRadius(double t) const
{
    // With a final radius of 1000 and t = 0.5, this gives 590 and innerRadius() about 410.
    return t * finalRadius() * (1 + largestWobble * wobbleStrength(t));
}

QPainterPath RevealGeometry::hole(double t) const
{
    QPainterPath path;
    QPolygonF blob;
    blob.reserve(blobPoints + 1);
    for (int j = 0; j < blobPoints; ++j) {
        const double angle = 2 * std::numbers::pi * j / blobPoints;
        const double r = radius(angle, t);
        // Angles turn counter-clockwise on screen, y growing downwards.
        blob << QPointF(centre.x() + r * std::cos(angle), centre.y() - r * std::sin(angle));
    }
    blob << blob.first();
    path.addPolygon(blob);
    path.closeSubpath();
    return path;
}

} // namespace olvarin::window
