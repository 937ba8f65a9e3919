/*
 * Turns timer callbacks into a sleep that coroutines can await, and provides the timers on top of
 * QTimer. A sleeping coroutine is resumed by its timer or by its token, whichever comes first, and
 * the winner withdraws the other.
 */
#include "Clock.h"

#include <coroutine>

namespace olvarin {

namespace {

struct SleepAwaiter {
    Clock& clock;
    std::chrono::milliseconds delay;
    CancellationToken token;

    // Held by both callbacks as well as the awaiter, because resuming can end the coroutine and
    // destroy the awaiter while a callback is still running.
    struct State {
        std::coroutine_handle<> handle;
        bool resumed = false;
        Clock::TimerId timer = 0;
        quint64 cancelCallback = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    // An already cancelled token skips the suspension, so no timer is made and await_resume()
    // throws at once.
    bool await_ready() const { return token.isCancelled(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        state->handle = handle;
        // Resuming a coroutine handle twice is undefined behaviour, so only the first caller gets
        // true.
        auto resumeOnce = [state = state] {
            if (state->resumed)
                return false;
            state->resumed = true;
            return true;
        };
        state->timer = clock.schedule(delay, [state = state, resumeOnce, token = token] {
            if (resumeOnce()) {
                token.removeCallback(state->cancelCallback);
                state->handle.resume();
            }
        });
        // Registered after the timer, so the callback finds a valid timer id to cancel.
        state->cancelCallback = token.onCancel([state = state, resumeOnce, &clock = clock] {
            if (resumeOnce()) {
                clock.cancel(state->timer);
                state->handle.resume();
            }
        });
    }

    // Checks the token on both paths: a sleep whose time ran out still throws if the token has
    // been cancelled by then.
    void await_resume() const { token.throwIfCancelled(); }
};

} // namespace

QCoro::Task<void> Clock::sleep(std::chrono::milliseconds delay, CancellationToken token)
{
    // A named awaiter: GCC 12 destroys a temporary awaiter twice when its
    // await_resume throws, which here released the shared state twice.
    SleepAwaiter awaiter{*this, delay, token};
    co_await awaiter;
}

Clock::TimerId SystemClock::schedule(std::chrono::milliseconds delay, std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id, callback = std::move(callback)] {
        // Taking the entry out first means that a cancel() with this id from inside the callback
        // finds nothing, while the extracted node keeps the timer alive.
        auto finished = m_timers.extract(id);
        callback();
        // The timer object is released only after its own signal returned.
        if (!finished.empty())
            finished.mapped().release()->deleteLater();
    });
    // The timeout arrives through the event loop, so it cannot come before the entry is stored on
    // the next line.
    timer->start(delay);
    m_timers.emplace(id, std::move(timer));
    return id;
}

void SystemClock::cancel(TimerId id)
{
    auto node = m_timers.extract(id);
    if (!node.empty()) {
        // Deletion is deferred, so the timer is stopped now to keep it from firing in the
        // meantime. An unknown or finished id is ignored.
        node.mapped()->stop();
        node.mapped().release()->deleteLater();
    }
}

} // namespace olvarin
