/*
 * Runs the panel through arriving, shown, leaving and hidden, with one timer each for settling,
 * ordering out and releasing graphics. show() and hide() record the wish in m_wanted and then act
 * only if the surface's visibility and m_leaving call for it. Each timer callback clears its own
 * id before doing its work.
 */
#include "DictationPanel.h"

namespace olvarin::panel {

DictationPanel::DictationPanel(Environment environment)
    : m_surface(environment.surface), m_clock(environment.clock), m_screens(std::move(environment.screens)),
      m_reduceMotion(std::move(environment.reduceMotion))
{
}

DictationPanel::~DictationPanel()
{
    // The callbacks capture this, so none may stay scheduled after the panel is gone.
    cancel(m_hideTimer);
    cancel(m_settleTask);
    cancel(m_restTimer);
}

void DictationPanel::cancel(std::optional<Clock::TimerId>& timer)
{
    if (timer)
        m_clock.cancel(*timer);
    timer.reset();
}

void DictationPanel::show()
{
    // A running leave stops before it orders the panel out.
    cancel(m_hideTimer);
    cancel(m_restTimer);
    m_wanted = true;
    const bool visible = m_surface.isVisible();
    // A panel already up and staying keeps its running arrival; only the pending timers of a leave
    // or a rest were dropped above.
    if (visible && !m_leaving)
        return;
    // A panel caught during its leave stays where it is: the user may have
    // dragged it.
    if (!visible)
        place();
    m_leaving = false;
    m_presence.setArriving(true);
    m_motion.arrive(m_reduceMotion && m_reduceMotion());
    if (!visible)
        m_surface.orderFront();
    cancel(m_settleTask);
    m_settleTask = m_clock.schedule(settleDelay, [this] {
        m_settleTask.reset();
        m_presence.setArriving(false);
    });
}

void DictationPanel::hide()
{
    m_wanted = false;
    // A second hide() during the leave changes nothing, so repeated calls do not push the end of
    // the leave back.
    if (!m_surface.isVisible() || m_leaving)
        return;
    cancel(m_hideTimer);
    m_leaving = true;
    m_motion.leave();
    m_hideTimer = m_clock.schedule(hideDelay, [this] { orderOutAfterLeave(); });
}

void DictationPanel::orderOutAfterLeave()
{
    m_hideTimer.reset();
    m_surface.orderOut();
    // The motion is cleared only once the window is out; clearing it earlier would show the pill
    // at rest again for a moment.
    m_motion.clear();
    m_leaving = false;
    cancel(m_restTimer);
    m_restTimer = m_clock.schedule(restDelay, [this] {
        m_restTimer.reset();
        m_surface.releaseGraphics();
    });
}

void DictationPanel::activeDesktopChanged()
{
    // A panel on its way out is not raised, since the hide timer is about to order it out.
    if (m_wanted && !m_leaving)
        m_surface.orderFront();
}

void DictationPanel::place()
{
    if (!m_screens)
        return;
    if (const std::optional<QPoint> position = panelPosition(m_screens()))
        m_surface.moveTo(*position);
}

} // namespace olvarin::panel
