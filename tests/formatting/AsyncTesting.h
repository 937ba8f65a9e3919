#pragma once

#include "core/EngineError.h"

#include <QTest>
#include <optional>
#include <qcoro/qcorotask.h>

namespace olvarin::test {

// What became of a task started by a test.
template <typename T> struct Outcome {
    bool done = false;
    std::optional<T> value;
    bool cancelled = false;
    std::optional<QString> error;
};

template <> struct Outcome<void> {
    bool done = false;
    bool cancelled = false;
    std::optional<QString> error;
};

template <typename T> QCoro::Task<void> observe(QCoro::Task<T> task, Outcome<T>& outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome.value = co_await task;
    } catch (const CancellationError&) {
        outcome.cancelled = true;
    } catch (const EngineError& error) {
        outcome.error = error.message();
    } catch (const std::exception& error) {
        outcome.error = QString::fromUtf8(error.what());
    }
    outcome.done = true;
}

// Runs the event loop until the condition holds (the local servers answer
// through it); false when it never did.
template <typename Condition> bool runUntil(Condition condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// Starts the task and runs the event loop until it has ended.
template <typename T> Outcome<T> finish(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    auto observer = observe(std::move(task), outcome);
    runUntil([&] { return outcome.done; });
    return outcome;
}

} // namespace olvarin::test
