/*
 * Builds all five timings once and picks between a spring and the reduced one at each read, by the
 * current desktop setting.
 */
#include "Motion.h"

#include "DesignServices.h"

namespace olvarin::design {

Motion::Motion(SystemPrefs* prefs, QObject* parent)
    : QObject(parent), m_prefs(prefs), m_appear(springTiming(HouseSpring::appear), this),
      m_hover(springTiming(HouseSpring::hover), this), m_press(springTiming(HouseSpring::press), this),
      m_content(springTiming(HouseSpring::content), this), m_reduced(reducedMotionTiming(), this)
{
    // Forwarded so QML bindings read the timings again, since the getters return another object
    // once the setting flips.
    if (m_prefs)
        connect(m_prefs, &SystemPrefs::reduceMotionChanged, this, &Motion::reduceMotionChanged);
}

Motion* Motion::create(QQmlEngine* engine, QJSEngine*)
{
    return new Motion(&requiredService(DesignServices::of(engine).systemPrefs, "the desktop settings"));
}

bool Motion::reduceMotion() const
{
    return m_prefs && m_prefs->reduceMotion();
}

} // namespace olvarin::design
