#pragma once

#include "Spring.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace olvarin {
class SystemPrefs;
}

namespace olvarin::design {

// One animation timing for QML: NumberAnimation { duration: t.duration;
// easing: t.easing }.
class MotionTiming : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int duration READ duration CONSTANT)
    Q_PROPERTY(QEasingCurve easing READ easing CONSTANT)
public:
    MotionTiming(Timing timing, QObject* parent) : QObject(parent), m_timing(std::move(timing)) {}
    int duration() const { return m_timing.durationMs; }
    QEasingCurve easing() const { return m_timing.easing; }

private:
    Timing m_timing;
};

// The house motion: the appear, hover and press springs and the content
// spring that switches a view between its presentations, each replaced by a
// short ease-out when the desktop asks for reduced motion.
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(olvarin::design::MotionTiming* appear READ appear NOTIFY reduceMotionChanged)
    Q_PROPERTY(olvarin::design::MotionTiming* hover READ hover NOTIFY reduceMotionChanged)
    Q_PROPERTY(olvarin::design::MotionTiming* press READ press NOTIFY reduceMotionChanged)
    Q_PROPERTY(olvarin::design::MotionTiming* content READ content NOTIFY reduceMotionChanged)
    Q_PROPERTY(olvarin::design::MotionTiming* reduced READ reduced CONSTANT)
public:
    explicit Motion(SystemPrefs* prefs, QObject* parent = nullptr);
    static Motion* create(QQmlEngine*, QJSEngine*);

    bool reduceMotion() const;
    MotionTiming* appear() { return pick(m_appear); }
    MotionTiming* hover() { return pick(m_hover); }
    MotionTiming* press() { return pick(m_press); }
    MotionTiming* content() { return pick(m_content); }
    MotionTiming* reduced() { return &m_reduced; }

signals:
    void reduceMotionChanged();

private:
    MotionTiming* pick(MotionTiming& spring) { return reduceMotion() ? &m_reduced : &spring; }

    QPointer<SystemPrefs> m_prefs;
    MotionTiming m_appear;
    MotionTiming m_hover;
    MotionTiming m_press;
    MotionTiming m_content;
    MotionTiming m_reduced;
};

} // namespace olvarin::design
