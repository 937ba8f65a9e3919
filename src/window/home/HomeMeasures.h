#pragma once

#include <QString>
#include <vector>

namespace olvarin::window::home {

// The Home page's measures for a page area of width × height points.

// The figures lay out side by side from this width on.
inline constexpr double wideWidth = 780;
bool isWide(double width);

// How far the figures have grown with the page's height: 0 up to 640 points,
// 1 from 1100 on; a height that is not a number counts as 640.
double sizeFactor(double height);

// How many recent transcripts the recent card lists: 3 on a narrow page,
// otherwise as many 80-point rows as the height leaves room for, 3 to 8.
int recentCount(bool wide, double height);

// The recent card's width beside the activity card on a wide page.
double recentCardWidth(double width);

// One number of a figure with its English unit (empty for none).
struct FigurePart {
    QString value;
    QString unit;
    bool operator==(const FigurePart&) const = default;
};

// A speaking time as "42 sec", "59 min" or "2 hr 2 min", in plain digits.
// Times that are not a number count as 0; huge ones are held at a bound.
std::vector<FigurePart> durationFigure(double seconds);

} // namespace olvarin::window::home
