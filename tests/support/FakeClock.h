#pragma once

#include "core/Clock.h"

#include <QTimeZone>
#include <map>
#include <optional>

namespace olvarin::test {

// A clock that moves only when the test advances it. Timers fire in due
// order, each seeing now() equal to its due time.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc()))
        : m_now(std::move(start))
    {
    }

    QDateTime now() const override { return m_now; }
    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    void advance(std::chrono::milliseconds by);
    void setNow(QDateTime time) { m_now = std::move(time); }
    size_t pendingTimers() const { return m_timers.size(); }
    // How long until the earliest timer is due; nullopt when none waits.
    std::optional<std::chrono::milliseconds> untilNextTimer() const;

private:
    struct Timer {
        QDateTime due;
        std::function<void()> callback;
    };
    QDateTime m_now;
    TimerId m_nextId = 1;
    std::map<TimerId, Timer> m_timers;
};

} // namespace olvarin::test
