#pragma once

#include "core/Cancellation.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace olvarin {

// The outcome of one piece of work that several callers wait for. Each
// waiter may stop waiting through its own token without affecting the work
// or the other waiters. Copies share the same outcome.
template <typename T> class SharedOutcome {
public:
    SharedOutcome() : m_state(std::make_shared<State>()) {}

    bool isSet() const { return m_state->value || m_state->error; }
    qsizetype waiterCount() const { return qsizetype(m_state->waiters.size()); }

    void setValue(T value)
    {
        if (isSet())
            return;
        m_state->value = std::move(value);
        notify();
    }
    void setError(std::exception_ptr error)
    {
        if (isSet())
            return;
        m_state->error = std::move(error);
        notify();
    }

    // Runs callback each time a waiter leaves through its token before the
    // outcome is set.
    void onWaiterLeft(std::function<void()> callback) { m_state->waiterLeft = std::move(callback); }

    // The value, or the work's error; CancellationError when cancel is raised
    // before the outcome is set.
    QCoro::Task<T> wait(CancellationToken cancel = {}) const
    {
        const std::shared_ptr<State> state = m_state;
        Awaiter awaiter{state, cancel};
        const bool left = co_await awaiter;
        if (left)
            throw CancellationError();
        if (state->error)
            std::rethrow_exception(state->error);
        if (!state->value)
            throw CancellationError();
        // A copy: every waiter receives the value.
        T value = *state->value;
        co_return value;
    }

private:
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        quint64 nextWaiter = 1;
        std::map<quint64, std::function<void()>> waiters;
        std::function<void()> waiterLeft;
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        CancellationToken cancel;
        quint64 waiterId = 0;
        quint64 cancelId = 0;
        bool left = false;

        bool await_ready()
        {
            if (state->value || state->error)
                return true;
            left = cancel.isCancelled();
            return left;
        }
        void await_suspend(std::coroutine_handle<> handle)
        {
            waiterId = state->nextWaiter++;
            state->waiters.emplace(waiterId, [this, handle] {
                cancel.removeCallback(cancelId);
                handle.resume();
            });
            cancelId = cancel.onCancel([this, handle] {
                const std::shared_ptr<State> shared = state;
                shared->waiters.erase(waiterId);
                left = true;
                if (shared->waiterLeft)
                    shared->waiterLeft();
                handle.resume();
            });
        }
        bool await_resume() const { return left; }
    };

    void notify()
    {
        auto waiters = std::exchange(m_state->waiters, {});
        for (auto& [id, resume] : waiters)
            resume();
    }

    std::shared_ptr<State> m_state;
};

} // namespace olvarin
