#pragma once

#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace olvarin {

// A one-time event that tasks can await: every task awaiting it resumes when
// it is set, and awaiting it afterwards does not suspend.
class Completion {
public:
    bool isSet() const { return m_state->set; }

    void set()
    {
        if (m_state->set)
            return;
        m_state->set = true;
        auto waiters = std::move(m_state->waiters);
        for (auto waiter : waiters)
            waiter.resume();
    }

    auto operator co_await() const
    {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->set; }
            void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
            void await_resume() const noexcept {}
        };
        return Awaiter{m_state};
    }

private:
    struct State {
        bool set = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace olvarin
