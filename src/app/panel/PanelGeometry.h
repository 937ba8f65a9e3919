#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QTransform>
#include <optional>
#include <vector>

namespace olvarin::panel {

inline constexpr QSize panelSize{380, 104};
// The pill's distance from the bottom edge of the panel.
inline constexpr double pillBottomInset = 24;

struct ScreenArea {
    // The whole screen, and the part not taken by panels and docks.
    QRect frame;
    QRect available;
};

struct PointerScreens {
    std::vector<ScreenArea> screens;
    QPoint pointer;
    // Index into screens of the primary screen, if there is one.
    std::optional<size_t> primary;
};

// Where the panel's top-left corner goes so that it sits centred on the
// bottom edge of the usable area of the screen under the pointer (or the
// primary screen); nullopt without any screen.
std::optional<QPoint> panelPosition(const PointerScreens& layout);

// The transform that shrinks the pill by scale about its bottom centre and
// moves it down the screen by drop, for an item with the given bounds whose
// transforms apply about anchorPoint (a fraction of its size). flipped is
// true where y grows downwards, as in Qt; false for y-up coordinates.
QTransform pillTransform(const QRectF& bounds, QPointF anchorPoint, bool flipped, double scale, double drop);

// Maps a point of the item through a transform applied about its anchor.
QPointF mapAboutAnchor(const QTransform& transform, const QRectF& bounds, QPointF anchorPoint, QPointF point);

// The outline of a capsule (a rectangle with fully rounded ends) that fills
// rect, in whole pixels: the shape a window is cut to where nothing draws
// its transparent parts.
QRegion capsuleRegion(const QRect& rect);

} // namespace olvarin::panel
