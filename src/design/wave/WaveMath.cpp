/*
 * Turns a voice level into the bar rectangles of one frame. The raw level passes through
 * WaveMotion, which keeps the previous level and time between frames; the eased result goes to
 * waveBars, which asks waveBarFill about each bar. The free functions keep no state, so equal
 * arguments give the same wave.
 */
#include "WaveMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace olvarin::design {

double WaveMotion::level(double target, double t)
{
    if (!(m_last > 0)) {
        m_shown = target;
    } else {
        // A time that runs backwards gives 0, so the level holds still.
        const double dt = std::clamp(t - m_last, 0.0, 0.1);
        const double tau = target > m_shown ? 0.035 : 0.14;
        const double f = std::exp(-dt / tau);
        m_shown += (1 - f) * (target - m_shown);
    }
    m_last = t;
    return m_shown;
}

double waveBarFill(WaveMode mode, double t, double easedLevel, int bar, int bars, bool reduceMotion)
{
    const double m = bars > 1 ? double(bar) / (bars - 1) : 0.5;
    if (mode == WaveMode::thinking) {
        if (reduceMotion)
            return 0.18;
        // Runs from -0.25 to 1.25, so the peak starts and ends beyond the outer bars, where its
        // jump back hardly shows.
        const double sweep = std::fmod(0.85 * t, 1.0) * 1.5 - 0.25;
        return std::min(0.42 * std::exp(-(m - sweep) * (m - sweep) / 0.018), 1.0);
    }
    const double level = 1.3 * easedLevel;
    double shape = (std::pow(std::sin(std::numbers::pi * m), 1.4) * 0.7 + 0.3) * level;
    if (!reduceMotion) {
        const double i = bar;
        const double wobble = std::sin((std::sin(1.7 * i) * 4.5 + 7) * t + 2.1 * i) * 0.42 + 0.58;
        shape *= wobble;
    }
    return std::min(shape, 1.0);
}

std::vector<QRectF> waveBars(WaveMode mode, double t, double easedLevel, int bars, double barWidth,
                             double spacing, double height, bool reduceMotion)
{
    std::vector<QRectF> rects;
    if (bars <= 0)
        return rects;
    rects.reserve(bars);
    for (int i = 0; i < bars; ++i) {
        const double o = waveBarFill(mode, t, easedLevel, i, bars, reduceMotion);
        // With barWidth 4 and height 24, a fill of 0.5 gives 14.
        const double barHeight = barWidth + o * (height - barWidth);
        rects.emplace_back(i * (barWidth + spacing), (height - barHeight) / 2, barWidth, barHeight);
    }
    return rects;
}

double waveWidth(int bars, double barWidth, double spacing)
{
    if (bars <= 0)
        return 0;
    return bars * barWidth + (bars - 1) * spacing;
}

} // namespace olvarin::design
