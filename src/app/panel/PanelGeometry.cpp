/*
 * Pure calculations for where the panel sits, how the pill is scaled and moved, and which region a
 * capsule covers. They keep no state, and the results depend only on the arguments and the
 * constants in the header. QRect works in whole pixels with an inclusive right edge, QRectF in
 * real numbers with a true one, which is why the edge arithmetic differs between the functions.
 */
#include "PanelGeometry.h"

#include <algorithm>

namespace olvarin::panel {

std::optional<QPoint> panelPosition(const PointerScreens& layout)
{
    const ScreenArea* chosen = nullptr;
    for (const ScreenArea& screen : layout.screens) {
        if (screen.frame.contains(layout.pointer)) {
            chosen = &screen;
            break;
        }
    }
    // The pointer may lie on none of the screens, for example in a gap between them. The index is
    // checked against the list before it is used.
    if (!chosen && layout.primary && *layout.primary < layout.screens.size())
        chosen = &layout.screens[*layout.primary];
    if (!chosen)
        return std::nullopt;
    // For a usable area of 1920 by 1040 at (0, 0), the centre is 960 and the 380 by 104 panel goes
    // to (770, 936).
    const QRect area = chosen->available;
    const int centre = area.x() + area.width() / 2;
    return QPoint(centre - panelSize.width() / 2, area.y() + area.height() - panelSize.height());
}

namespace {

QPointF anchorPosition(const QRectF& bounds, QPointF anchorPoint)
{
    return {bounds.left() + anchorPoint.x() * bounds.width(),
            bounds.top() + anchorPoint.y() * bounds.height()};
}

} // namespace

QTransform pillTransform(const QRectF& bounds, QPointF anchorPoint, bool flipped, double scale, double drop)
{
    const QPointF anchor = anchorPosition(bounds, anchorPoint);
    // With bounds of 380 by 104 at the origin, y down and the anchor at the top left, the pivot is
    // (190, 80). Scaling leaves that point in place, so with a drop of 8 it ends at (190, 88),
    // whatever the scale.
    const double pivotX = bounds.center().x();
    const double pivotY = flipped ? bounds.bottom() - pillBottomInset : bounds.top() + pillBottomInset;
    const double dx = pivotX - anchor.x();
    const double dy = pivotY - anchor.y();
    // Down the screen is +y when flipped and -y otherwise.
    const double fall = flipped ? drop : -drop;
    // QTransform multiplies row vectors: the left factor applies first.
    return QTransform::fromTranslate(-dx, -dy) * QTransform::fromScale(scale, scale) *
           QTransform::fromTranslate(dx, dy + fall);
}

QPointF mapAboutAnchor(const QTransform& transform, const QRectF& bounds, QPointF anchorPoint, QPointF point)
{
    // The transform expects coordinates relative to the anchor, so the anchor is taken off before
    // mapping and added back afterwards.
    const QPointF anchor = anchorPosition(bounds, anchorPoint);
    return anchor + transform.map(point - anchor);
}

QRegion capsuleRegion(const QRect& rect)
{
    const int diameter = std::min(rect.width(), rect.height());
    if (diameter <= 0)
        return {};
    // For 100 by 40 at the origin, the left circle covers x from 0 to 39, the right one from 60 to
    // 99, and the middle from 20 to 79, so it reaches the centre of both circles.
    const QRect left(rect.left(), rect.top() + (rect.height() - diameter) / 2, diameter, diameter);
    const QRect right(rect.right() + 1 - diameter, left.top(), diameter, diameter);
    const QRect middle(rect.left() + diameter / 2, rect.top(), rect.width() - 2 * (diameter / 2),
                       rect.height());
    return QRegion(left, QRegion::Ellipse) | QRegion(right, QRegion::Ellipse) | QRegion(middle);
}

} // namespace olvarin::panel
