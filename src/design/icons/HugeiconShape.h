#pragma once

#include "design/icons/Hugeicon.h"

#include <QPainterPath>
#include <QRectF>
#include <QStringList>

namespace olvarin {

// Turns icon path data into vector paths.
//
// Each string is either a circle, "@cx,cy,r", or a run of absolute commands
// (M, L, H, V, C, Z), each an upper-case letter followed by its numbers.
// Numbers are separated by spaces or commas, or run together when the next
// one starts with "-" or is a second "." in a row ("1.5.5" is 1.5 and 0.5).
// Malformed numbers, unknown commands and incomplete groups are skipped;
// the parser never fails.
class HugeiconShape {
public:
    // All strings of one icon into one path, in order.
    static QPainterPath parse(const QStringList& strings);
    // Draws one path-form string into the path.
    static void append(const QString& data, QPainterPath& path);
    // Adds the circle of one "@cx,cy,r" string (nothing unless exactly three
    // numbers are found).
    static void appendCircle(const QString& data, QPainterPath& path);

    // The icon's path in design units; every icon is parsed together, once
    // per process, on the first call.
    static const QPainterPath& designPath(Hugeicon icon);
    // The icon's path with its 24-unit box scaled uniformly to the rectangle's
    // shorter side and centred in it.
    static QPainterPath path(Hugeicon icon, const QRectF& rect);
    static QPainterPath fit(const QPainterPath& designPath, const QRectF& rect);

    // Stroke width in points of an icon drawn `size` points wide with a
    // stroke of `weight` design units.
    static qreal strokeWidth(qreal size, qreal weight);
};

} // namespace olvarin
