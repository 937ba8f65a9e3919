#pragma once

#include <QEasingCurve>

namespace olvarin::design {

// A damped spring given as its response (the period of the undamped
// oscillation, in seconds) and its damping fraction (1 = critically damped).
struct Spring {
    double response;
    double dampingFraction;

    // The same spring given by its mass, stiffness and damping coefficient.
    static Spring physical(double mass, double stiffness, double damping);

    // Position of a spring released at rest from 0 towards 1, t seconds later.
    double progress(double seconds) const;
    // How long it takes until the spring stays within tolerance of 1.
    double settlingTime(double tolerance = 0.001) const;
};

namespace springs {
inline constexpr Spring appear{0.44, 0.62};
inline constexpr Spring hover{0.28, 0.7};
inline constexpr Spring press{0.24, 0.64};
// Switches between presentations of the same content: nearly no overshoot.
inline constexpr Spring content{0.36, 0.9};
} // namespace springs

// A spring (or the reduced-motion ease) as a QML animation takes it: a
// duration and an easing curve over that duration.
struct Timing {
    int durationMs;
    QEasingCurve easing;
};

enum class HouseSpring { appear, hover, press, content };

Timing springTiming(HouseSpring spring);
// The plain ease-out that replaces every spring under reduced motion.
Timing reducedMotionTiming();

} // namespace olvarin::design
