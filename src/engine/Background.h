#pragma once

#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace olvarin {

// Runs work on the thread pool and resumes the caller on its own thread with
// the result, rethrowing whatever the work threw (QFuture alone would wrap
// exceptions that are not QExceptions).
template <typename Work> auto runInBackground(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    // Built before the co_await: GCC 12 may destroy temporaries of a
    // co_await expression twice.
    QFuture<Outcome> future = QtConcurrent::run([work = std::move(work)]() mutable {
        Outcome result;
        try {
            result.value.emplace(work());
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    });
    Outcome outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}

} // namespace olvarin
