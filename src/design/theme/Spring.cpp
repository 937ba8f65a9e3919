/*
 * Computes a damped spring's position over time in closed form and wraps it as easing curves with
 * fixed durations. springTiming() takes the settling time as the duration, and springEase() maps
 * progress back onto that same time, so both must use one settling() value.
 */
#include "Spring.h"

#include <QPointF>
#include <cmath>
#include <numbers>

namespace olvarin::design {

Spring Spring::physical(double mass, double stiffness, double damping)
{
    // Mass 1, stiffness 100 and damping 10 give a response of 0.628 and a damping fraction of 0.5.
    return {2 * std::numbers::pi * std::sqrt(mass / stiffness), damping / (2 * std::sqrt(stiffness * mass))};
}

double Spring::progress(double t) const
{
    if (t <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = dampingFraction;
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * t);
        return 1 - decay * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
    }
    // Needs its own formula: the other two would divide by zero at exactly 1.
    if (zeta == 1)
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double fast = -zeta * omega - root;
    const double slow = -zeta * omega + root;
    return 1 - (fast * std::exp(slow * t) - slow * std::exp(fast * t)) / (fast - slow);
}

double Spring::settlingTime(double tolerance) const
{
    // Walk forward in small steps and remember the last time the spring was
    // outside the band; the envelope decays, so a bounded walk suffices.
    const double step = 0.001;
    const double limit = 20 * response;
    double lastOutside = 0;
    for (double t = 0; t <= limit; t += step) {
        if (std::abs(progress(t) - 1) > tolerance)
            lastOutside = t;
    }
    return lastOutside + step;
}

namespace {
// springTiming() uses the HouseSpring value as an index, so this order must agree with the enum
// and easeFunctions.
constexpr Spring houseSprings[] = {springs::appear, springs::hover, springs::press, springs::content};

double settling(int index)
{
    // Worked out on first use and kept, as each entry walks twenty responses in 1 ms steps.
    static const double times[] = {houseSprings[0].settlingTime(), houseSprings[1].settlingTime(),
                                   houseSprings[2].settlingTime(), houseSprings[3].settlingTime()};
    return times[index];
}

// QEasingCurve takes a plain function pointer with no state, so the template argument fixes the
// spring.
template <int Index> qreal springEase(qreal p)
{
    // At the settling time the spring is only within tolerance of 1; this closes the gap.
    if (p >= 1)
        return 1;
    return houseSprings[Index].progress(p * settling(Index));
}

constexpr QEasingCurve::EasingFunction easeFunctions[] = {springEase<0>, springEase<1>, springEase<2>,
                                                          springEase<3>};
} // namespace

Timing springTiming(HouseSpring spring)
{
    const int index = static_cast<int>(spring);
    QEasingCurve curve;
    curve.setCustomType(easeFunctions[index]);
    return {static_cast<int>(std::lround(settling(index) * 1000)), curve};
}

Timing reducedMotionTiming()
{
    // The standard ease-out: a cubic Bézier through (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return {120, curve};
}

} // namespace olvarin::design
