#pragma once

#include <QRectF>
#include <vector>

namespace olvarin::design {

enum class WaveMode { listening, thinking };

// The level a wave draws, eased towards its target once per frame: quick to
// rise (35 ms time constant), slow to fall (140 ms), independent of the frame
// rate, and never more than one 0.1-second step after a stall.
class WaveMotion {
public:
    // t is the frame's time in seconds since 2001-01-01 UTC.
    double level(double target, double t);

    double shown() const { return m_shown; }
    double last() const { return m_last; }

private:
    double m_shown = 0;
    double m_last = 0; // 0: no frame drawn yet
};

// How far bar `bar` of `bars` reaches into the free height (0 to 1) at time t
// for an eased level.
double waveBarFill(WaveMode mode, double t, double easedLevel, int bar, int bars, bool reduceMotion);

// The bar rectangles of one frame in a wave `height` points high; bars are
// never shorter than they are wide.
std::vector<QRectF> waveBars(WaveMode mode, double t, double easedLevel, int bars, double barWidth,
                             double spacing, double height, bool reduceMotion);

// The width a wave of that many bars takes; none for zero or fewer bars.
double waveWidth(int bars, double barWidth, double spacing);

} // namespace olvarin::design
