#pragma once

#include <QPointF>

namespace olvarin::design {

// Whether a place comes before another in reading order: higher up first,
// then further left.
inline bool readsBefore(QPointF a, QPointF b)
{
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

} // namespace olvarin::design
