/*
 * Plays a one-time arrival on the item it is attached to. The constructor puts the item in its
 * starting pose and queues start(), which runs a staggered pause and then an eased value from 0 to
 * 1 through apply(). The poses come from entranceFrame(), and a parent that is no QQuickItem
 * leaves the object inert.
 */
#include "Entrance.h"

#include "DesignServices.h"
#include "Spring.h"

#include <QPauseAnimation>
#include <QQmlComponent>
#include <QQmlListReference>
#include <QQuickItem>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <algorithm>

namespace olvarin::design {

EntranceFrame entranceFrame(double progress, bool reduceMotion)
{
    // Past 1 the remainder turns negative: at 1.02 the item sits 0.28 above its place at scale
    // 1.0006, while opacity is clamped to 1.
    const double remaining = 1 - progress;
    return {
        std::clamp(progress, 0.0, 1.0),
        reduceMotion ? 0.0 : 14 * remaining,
        reduceMotion ? 1.0 : 1 - 0.03 * remaining,
    };
}

int entranceDelayMs(int index)
{
    return std::max(index, 0) * 50;
}

Entrance::Entrance(QObject* parent) : QObject(parent), m_item(qobject_cast<QQuickItem*>(parent))
{
    if (!m_item)
        return;
    // Read once, so a later change of the setting does not reach this arrival.
    m_reduceMotion =
        requiredService(DesignServices::of(m_item.data()).systemPrefs, "the desktop settings").reduceMotion();
    // A Translate carries the rise, so the item stays free for anchors and
    // layouts to place.
    if (QQmlEngine* engine = qmlEngine(m_item)) {
        QQmlComponent component(engine);
        component.setData("import QtQuick\nTranslate {}", QUrl());
        m_translate = component.create(qmlContext(m_item));
        if (m_translate) {
            // create() leaves the object to its caller; parenting makes it go with the item.
            m_translate->setParent(m_item);
            QQmlListReference(m_item, "transform").append(m_translate);
        }
    }
    // Hides the item until the queued start, so it does not flash at full opacity first.
    apply(0);
    // Starts once creation has finished, so the index is known by then.
    QMetaObject::invokeMethod(this, &Entrance::start, Qt::QueuedConnection);
}

Entrance* Entrance::qmlAttachedProperties(QObject* object)
{
    return new Entrance(object);
}

void Entrance::setIndex(int index)
{
    if (m_index == index)
        return;
    m_index = index;
    emit indexChanged();
}

void Entrance::start()
{
    if (!m_item || m_animation)
        return;
    const Timing timing = m_reduceMotion ? reducedMotionTiming() : springTiming(HouseSpring::appear);
    auto* group = new QSequentialAnimationGroup(this);
    // Index 3 waits 150 ms; setting the index after this point no longer moves the arrival.
    group->addPause(entranceDelayMs(m_index));
    auto* arrival = new QVariantAnimation(group);
    arrival->setStartValue(0.0);
    arrival->setEndValue(1.0);
    arrival->setDuration(timing.durationMs);
    arrival->setEasingCurve(timing.easing);
    connect(arrival, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(value.toDouble()); });
    group->addAnimation(arrival);
    connect(group, &QAbstractAnimation::finished, this, [this] { apply(1); });
    m_animation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void Entrance::apply(double progress)
{
    if (!m_item)
        return;
    const EntranceFrame frame = entranceFrame(progress, m_reduceMotion);
    m_item->setOpacity(frame.opacity);
    m_item->setScale(frame.scale);
    if (m_translate)
        m_translate->setProperty("y", frame.offsetY);
}

} // namespace olvarin::design
