/*
 * Keeps at most one pending timer that puts the history to rest. Hiding the window starts the
 * wait, a history that wakes while hidden starts it anew, and showing the window cancels it before
 * waking the history.
 */
#include "HistoryRest.h"

#include "stores/TranscriptHistory.h"

namespace olvarin {

HistoryRest::HistoryRest(TranscriptHistory& history, Clock& clock, std::function<void()> rested)
    : m_history(history), m_clock(clock), m_rested(std::move(rested))
{
    connect(&m_history, &TranscriptHistory::restingChanged, this, &HistoryRest::restingChanged);
}

HistoryRest::~HistoryRest()
{
    cancelRest();
}

void HistoryRest::windowShown(bool shown)
{
    m_windowShown = shown;
    if (shown) {
        cancelRest();
        m_history.wake();
    } else {
        scheduleRest();
    }
}

void HistoryRest::restingChanged()
{
    if (m_history.resting())
        m_rested();
    else if (!m_windowShown)
        scheduleRest();
}

void HistoryRest::scheduleRest()
{
    cancelRest();
    m_restTimer = m_clock.schedule(restDelay, [this] {
        // A fired timer's id is dropped first, so a later cancelRest() does not try to cancel it.
        m_restTimer.reset();
        m_history.rest();
    });
}

void HistoryRest::cancelRest()
{
    if (m_restTimer)
        m_clock.cancel(*m_restTimer);
    m_restTimer.reset();
}

} // namespace olvarin
