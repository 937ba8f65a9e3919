#pragma once

#include "design/theme/Spring.h"

#include <QMatrix4x4>
#include <QObject>
#include <QTransform>
#include <QVariantAnimation>

namespace olvarin::panel {

// The arrival spring of the panel: mass 1, stiffness 500, damping 30,
// starting at rest; it overshoots a little before it settles.
const design::Spring& arrivalSpring();
// The time after which the arrival stays within 0.1 % of its end.
double arrivalSettlingSeconds();

// What the pill looks like at one moment of an animation.
struct MotionFrame {
    double opacity = 1;
    QTransform transform;
};

inline constexpr double arrivalFadeSeconds = 0.1;
inline constexpr double leaveSeconds = 0.12;

// The arrival after seconds: a 0.1-second fade in and, unless motion is
// reduced, the spring from a slightly smaller, lower pill to its place.
MotionFrame arrivalFrame(double seconds, bool reduceMotion);
// How long the arrival runs.
double arrivalSeconds(bool reduceMotion);
// The leave after seconds from the frame it starts at: an ease-in fade out
// and shrink over 0.12 seconds that then holds.
MotionFrame leaveFrame(double seconds, const MotionFrame& from);

// Plays the arrival and leave on the pill's content: the view binds its
// opacity and transform to this object.
class PanelMotion : public QObject {
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity NOTIFY frameChanged)
    Q_PROPERTY(QMatrix4x4 transform READ transform NOTIFY frameChanged)
public:
    enum class Animation { none, arrival, leave };

    explicit PanelMotion(QObject* parent = nullptr);

    double opacity() const { return m_frame.opacity; }
    QMatrix4x4 transform() const { return QMatrix4x4(m_frame.transform); }
    const MotionFrame& frame() const { return m_frame; }
    Animation running() const { return m_running; }

    void arrive(bool reduceMotion);
    void leave();
    // Drops every animation: full opacity, no transform.
    void clear();

signals:
    void frameChanged();

private:
    void setFrame(const MotionFrame& frame);
    void play(Animation animation, double seconds);

    QVariantAnimation m_clock;
    MotionFrame m_frame;
    MotionFrame m_leaveStart;
    Animation m_running = Animation::none;
    bool m_reduceMotion = false;
};

} // namespace olvarin::panel
