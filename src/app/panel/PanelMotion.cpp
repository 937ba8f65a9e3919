/*
 * Computes opacity and transform of the pill over time and plays them as an arrival or a leave.
 * The free functions give the frame for any moment; PanelMotion drives them with one animation
 * that serves as its clock, and m_running tells which of them is asked. Each new frame goes
 * through setFrame(), which stores it and emits frameChanged(). A leave starts from the stored
 * frame, so it can interrupt an arrival without a jump.
 */
#include "PanelMotion.h"

#include "PanelGeometry.h"

#include <QEasingCurve>
#include <algorithm>

namespace olvarin::panel {

namespace {

constexpr double arrivalScale = 0.88;
constexpr double arrivalDrop = 8;
constexpr double leaveScale = 0.92;
constexpr double leaveDrop = 4;

// The bounds are those of the whole panel, not of the pill alone; pillTransform() finds the pill's
// bottom edge from its inset.
const QRectF pillBounds{QPointF(0, 0), QSizeF(panelSize)};

// The item transforms of a Qt Quick item apply about its top-left corner,
// in y-down coordinates.
QTransform pillTransformInItem(double scale, double drop)
{
    return pillTransform(pillBounds, QPointF(0, 0), true, scale, drop);
}

// Mixing entry by entry works because both ends only scale and move, so everything in between does
// too. Rotations could not be mixed this way.
QTransform mix(const QTransform& a, const QTransform& b, double t)
{
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QTransform(lerp(a.m11(), b.m11()), lerp(a.m12(), b.m12()), lerp(a.m13(), b.m13()),
                      lerp(a.m21(), b.m21()), lerp(a.m22(), b.m22()), lerp(a.m23(), b.m23()),
                      lerp(a.m31(), b.m31()), lerp(a.m32(), b.m32()), lerp(a.m33(), b.m33()));
}

// The standard ease-in curve, cubic Bézier (0.42, 0) (1, 1).
const QEasingCurve& easeIn()
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

} // namespace

const design::Spring& arrivalSpring()
{
    static const design::Spring spring = design::Spring::physical(1, 500, 30);
    return spring;
}

double arrivalSettlingSeconds()
{
    static const double seconds = arrivalSpring().settlingTime();
    return seconds;
}

MotionFrame arrivalFrame(double seconds, bool reduceMotion)
{
    MotionFrame frame;
    // The fade is linear and runs with reduced motion too; only the movement is left out then.
    // Once the spring has settled, the transform stays at its default instead of following the
    // spring's last small remainder.
    frame.opacity = std::clamp(seconds / arrivalFadeSeconds, 0.0, 1.0);
    if (!reduceMotion && seconds < arrivalSettlingSeconds())
        frame.transform = mix(pillTransformInItem(arrivalScale, arrivalDrop), QTransform(),
                              arrivalSpring().progress(seconds));
    return frame;
}

double arrivalSeconds(bool reduceMotion)
{
    // Fade and spring run side by side, so the longer one decides when the arrival ends.
    return reduceMotion ? arrivalFadeSeconds : std::max(arrivalFadeSeconds, arrivalSettlingSeconds());
}

MotionFrame leaveFrame(double seconds, const MotionFrame& from)
{
    // Clamping holds the last frame for times past the end. Opacity is scaled from where it was: a
    // leave that begins at 0.5 fades from 0.5 to 0 and does not flash up to 1 first.
    const double t = easeIn().valueForProgress(std::clamp(seconds / leaveSeconds, 0.0, 1.0));
    MotionFrame frame;
    frame.opacity = from.opacity * (1 - t);
    frame.transform = mix(from.transform, pillTransformInItem(leaveScale, leaveDrop), t);
    return frame;
}

PanelMotion::PanelMotion(QObject* parent) : QObject(parent)
{
    m_clock.setStartValue(0.0);
    m_clock.setEndValue(1.0);
    connect(&m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The animated value is the elapsed fraction, turned back into seconds here: 0.5 of a
        // duration of 400 ms gives 0.2 s.
        const double seconds = value.toDouble() * m_clock.duration() / 1000.0;
        if (m_running == Animation::arrival)
            setFrame(arrivalFrame(seconds, m_reduceMotion));
        else if (m_running == Animation::leave)
            setFrame(leaveFrame(seconds, m_leaveStart));
    });
    connect(&m_clock, &QVariantAnimation::finished, this, [this] {
        // An arrival leaves the pill at rest; a leave holds its end until
        // the panel clears it.
        if (m_running == Animation::arrival) {
            m_running = Animation::none;
            setFrame({});
        }
    });
}

void PanelMotion::arrive(bool reduceMotion)
{
    m_reduceMotion = reduceMotion;
    // stop() does not emit finished, so an interrupted animation does not run its end handler. The
    // first arrival frame is set at once, so that a panel ordered to the front right afterwards
    // does not show its resting frame.
    m_clock.stop();
    setFrame(arrivalFrame(0, reduceMotion));
    play(Animation::arrival, arrivalSeconds(reduceMotion));
}

void PanelMotion::leave()
{
    m_clock.stop();
    // The start is copied, because m_frame changes with every step of the leave.
    m_leaveStart = m_frame;
    play(Animation::leave, leaveSeconds);
}

void PanelMotion::clear()
{
    m_clock.stop();
    m_running = Animation::none;
    setFrame({});
}

void PanelMotion::play(Animation animation, double seconds)
{
    // The kind is set before the clock is touched, so that a value reported while it rewinds is
    // already taken for the new animation.
    m_running = animation;
    // The clock counts whole milliseconds, so the seconds are rounded rather than cut off.
    m_clock.setDuration(int(std::lround(seconds * 1000)));
    m_clock.setCurrentTime(0);
    m_clock.start();
}

void PanelMotion::setFrame(const MotionFrame& frame)
{
    m_frame = frame;
    emit frameChanged();
}

} // namespace olvarin::panel
