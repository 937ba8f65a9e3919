#pragma once

#include "Cancellation.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>

namespace olvarin {

// The time source and timers of every service, so tests can run time forward
// without sleeping (FakeClock in the test support library).
class Clock {
public:
    using TimerId = quint64;
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Calls callback once after delay on the main thread.
    virtual TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    virtual void cancel(TimerId id) = 0;

    // Resumes after delay; throws CancellationError when the token is
    // cancelled first (or already was).
    QCoro::Task<void> sleep(std::chrono::milliseconds delay, CancellationToken token = {});
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;

private:
    TimerId m_nextId = 1;
    std::map<TimerId, std::unique_ptr<QTimer>> m_timers;
};

} // namespace olvarin
