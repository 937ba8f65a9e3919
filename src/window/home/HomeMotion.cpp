/*
 * One spring drives the squares' reveal in two forms: revealAt() samples it by elapsed seconds,
 * and revealTiming() wraps it as an easing curve. Both take their end from revealSettling(), so
 * they last equally long. Under reduced motion, revealAt() and revealLength() use
 * design::reducedMotionTiming() instead.
 */
#include "HomeMotion.h"

#include "design/theme/Spring.h"

#include <cmath>

namespace olvarin::window::home {

namespace {
constexpr design::Spring revealSpring{0.36, 0.9};

double revealSettling()
{
    static const double seconds = revealSpring.settlingTime();
    return seconds;
}

qreal revealEase(qreal t)
{
    // The easing curve passes t from 0 to 1 while the spring counts in seconds, so 0.5 samples it
    // at half the settling time.
    return revealSpring.progress(t * revealSettling());
}
} // namespace

HomeMotion::HomeMotion(QObject* parent)
    : QObject(parent), m_countUp(countUpTiming(), this), m_reveal(revealTiming(), this)
{
}

design::Timing HomeMotion::countUpTiming()
{
    design::Timing timing = design::reducedMotionTiming();
    timing.durationMs = 1000;
    return timing;
}

double HomeMotion::revealAt(double seconds, bool reduced)
{
    // The negated test also sends NaN to 0, which seconds <= 0 would let through.
    if (!(seconds > 0))
        return 0;
    if (reduced) {
        static const design::Timing ease = design::reducedMotionTiming();
        const double t = seconds * 1000 / ease.durationMs;
        return t >= 1 ? 1 : ease.easing.valueForProgress(t);
    }
    return seconds >= revealSettling() ? 1 : revealSpring.progress(seconds);
}

double HomeMotion::revealLength(bool reduced)
{
    return reduced ? design::reducedMotionTiming().durationMs / 1000.0 : 0.88 + revealSettling();
}

design::Timing HomeMotion::revealTiming()
{
    QEasingCurve curve;
    curve.setCustomType(revealEase);
    return {int(std::lround(revealSettling() * 1000)), curve};
}

} // namespace olvarin::window::home
