/*
 * Turns the page's width and height into layout choices, and a time in seconds into number and
 * unit pairs. recentCount() builds on sizeFactor(), giving up as much as 72 points of row space as
 * the figures grow. The functions hold no state.
 */
#include "HomeMeasures.h"

#include <algorithm>
#include <cmath>

namespace olvarin::window::home {

bool isWide(double width)
{
    return width >= wideWidth;
}

double sizeFactor(double height)
{
    const double g = (height - 640) / 460;
    return std::isnan(g) ? 0 : std::clamp(g, 0.0, 1.0);
}

int recentCount(bool wide, double height)
{
    if (!wide || !std::isfinite(height))
        return 3;
    // At height 1000 the factor is about 0.78, so 1000 - 400 - 56 leaves about 544 points, or 6
    // whole rows.
    const double rows = std::trunc((height - 400 - 72 * sizeFactor(height)) / 80);
    return rows >= 3 ? int(std::min(rows, 8.0)) : 3;
}

double recentCardWidth(double width)
{
    return std::min(std::max(0.3 * width, 330.0), 460.0);
}

std::vector<FigurePart> durationFigure(double seconds)
{
    // About 31 million years: every figure below stays exact in 64 bits.
    constexpr double longest = 1e15;
    const double held = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, longest);
    // Rounding comes before the unit is chosen, so 59.6 becomes 60 and reads as 1 min, not 60 sec.
    const auto s = qint64(std::round(held));
    if (s < 60)
        return {{QString::number(s), QStringLiteral("sec")}};
    if (s < 3600)
        return {{QString::number(s / 60), QStringLiteral("min")}};
    return {{QString::number(s / 3600), QStringLiteral("hr")},
            {QString::number(s % 3600 / 60), QStringLiteral("min")}};
}

} // namespace olvarin::window::home
