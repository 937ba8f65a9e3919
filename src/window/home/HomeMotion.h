#pragma once

#include "design/theme/Motion.h"

#include <QObject>
#include <QQmlEngine>

namespace olvarin::window::home {

// The Home page's own timings: the figures' count-up (an ease-out of one
// second) and the heatmap squares' reveal (a spring of response 0.36 s and
// damping fraction 0.9), each as a duration and an easing curve.
class HomeMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(olvarin::design::MotionTiming* countUp READ countUp CONSTANT)
    Q_PROPERTY(olvarin::design::MotionTiming* reveal READ reveal CONSTANT)
public:
    explicit HomeMotion(QObject* parent = nullptr);

    static design::Timing countUpTiming();
    static design::Timing revealTiming();

    // How far a day square has arrived (0 to 1, a spring may pass 1) the
    // given seconds after its own start; under reduced motion a plain
    // 0.12 s ease-out.
    Q_INVOKABLE static double revealAt(double seconds, bool reduced);
    // Seconds from the first square's start until the last of a 53-week
    // grid has settled.
    Q_INVOKABLE static double revealLength(bool reduced);

    design::MotionTiming* countUp() { return &m_countUp; }
    design::MotionTiming* reveal() { return &m_reveal; }

private:
    design::MotionTiming m_countUp;
    design::MotionTiming m_reveal;
};

} // namespace olvarin::window::home
