/*
 * Keeps simulated time and a map of waiting timers. Scheduling stores a due time counted from the
 * simulated now; advancing runs the callbacks that come due, one by one on the caller's stack.
 */
#include "FakeClock.h"

namespace olvarin::test {

Clock::TimerId FakeClock::schedule(std::chrono::milliseconds delay, std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    m_timers.emplace(id, Timer{m_now.addMSecs(delay.count()), std::move(callback)});
    return id;
}

void FakeClock::cancel(TimerId id)
{
    m_timers.erase(id);
}

std::optional<std::chrono::milliseconds> FakeClock::untilNextTimer() const
{
    std::optional<std::chrono::milliseconds> earliest;
    for (const auto& [id, timer] : m_timers) {
        const std::chrono::milliseconds left(m_now.msecsTo(timer.due));
        if (!earliest || left < *earliest)
            earliest = left;
    }
    return earliest;
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const QDateTime target = m_now.addMSecs(by.count());
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            // The strict comparison lets timers with equal due times fire in id order, which is
            // the order they were scheduled in.
            if (it->second.due <= target && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_timers.end())
            break;
        m_now = std::max(m_now, next->second.due);
        auto callback = std::move(next->second.callback);
        // Erased before the call because the callback may schedule or cancel timers itself. The
        // search then starts afresh, so a new timer due by the target still fires in this advance.
        m_timers.erase(next);
        callback();
    }
    m_now = target;
}

} // namespace olvarin::test
