/*
 * Moves the backdrop from one scene to the next and tells listeners when a change starts and when
 * it has settled. Both entry points lead to change(), which starts the dissolve and a timer that
 * ends it.
 */
#include "BackdropTransition.h"

#include <algorithm>

namespace olvarin::onboarding {

BackdropTransition::BackdropTransition(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

BackdropTransition::~BackdropTransition()
{
    if (m_settle)
        m_clock.cancel(*m_settle);
}

void BackdropTransition::appear(std::optional<GrainScene> scene)
{
    m_requested = scene;
    // The scene passed as its own predecessor makes a first scene dissolve in from nothing,
    // whereas setScene() from none shows it at once.
    change(scene, scene);
}

void BackdropTransition::setScene(std::optional<GrainScene> scene)
{
    if (scene == m_requested)
        return;
    const std::optional<GrainScene> previous = m_requested;
    m_requested = scene;
    change(previous, scene);
}

void BackdropTransition::change(const std::optional<GrainScene>& previous,
                                const std::optional<GrainScene>& next)
{
    if (next == m_shown)
        return;
    if (!previous && !m_shown) {
        m_shown = next;
        emit changed();
        return;
    }
    m_leaving = m_shown;
    m_shown = next;
    m_changed = m_clock.now();
    m_settled = false;
    // A timer left from an earlier change would mark this one settled too soon.
    if (m_settle)
        m_clock.cancel(*m_settle);
    m_settle = m_clock.schedule(settleDelay, [this] {
        m_settle.reset();
        m_settled = true;
        emit changed();
    });
    emit changed();
}

bool BackdropTransition::animating(bool reduceMotion) const
{
    return !m_settled || (!reduceMotion && m_shown && hasIdleMotion(*m_shown));
}

double BackdropTransition::progress(const QDateTime& now) const
{
    if (!m_changed.isValid())
        return 1;
    return std::clamp(double(m_changed.msecsTo(now)) / 1000.0 / dissolveSeconds, 0.0, 1.0);
}

double BackdropTransition::eased(double p)
{
    if (p < 0.5)
        return 4 * p * p * p;
    // Mirrors the first half: p = 0.75 gives q = 0.5 and 0.9375.
    const double q = 2 - 2 * p;
    return 1 - q * q * q / 2;
}

} // namespace olvarin::onboarding
