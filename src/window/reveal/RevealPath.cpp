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

double RevealGeometry::radius(double angle, double t) const
{
    const double wobbleStrength = std::pow(std::sin(std::numbers::pi * t), 2);
    const double turn = 0.8 * std::numbers::pi * t;
    return t * finalRadius() *
           (1 + wobbleStrength * (0.12 * std::sin(3 * angle + turn) + 0.06 * std::sin(2 * angle - turn)));
}

QPainterPath RevealGeometry::path(double t) const
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(bounds);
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
