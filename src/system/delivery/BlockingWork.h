#pragma once

#include <functional>
#include <qcoro/qcorotask.h>

namespace olvarin {

// Runs blocking desktop queries (accessibility messages) for a task on the
// main thread. On X11 the main thread must stay free meanwhile: it serves
// the clipboard to the application that is pasting from it.
class BlockingWork {
public:
    virtual ~BlockingWork() = default;
    virtual QCoro::Task<void> run(std::function<void()> work) = 0;

    template <typename T> QCoro::Task<T> compute(std::function<T()> work)
    {
        std::optional<T> result;
        co_await run([&] { result.emplace(work()); });
        co_return std::move(*result);
    }
};

// On a pool thread; the awaiting task resumes on the main thread.
class ThreadPoolWork final : public BlockingWork {
public:
    QCoro::Task<void> run(std::function<void()> work) override;
};

// Right where it is asked for (tests, where the queries do not block).
class InlineWork final : public BlockingWork {
public:
    QCoro::Task<void> run(std::function<void()> work) override;
};

} // namespace olvarin
