#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace olvarin {

// Runs work on the thread pool; the awaiting task resumes on its own thread,
// where whatever the work threw is rethrown as it was.
QCoro::Task<void> runOnThreadPool(std::function<void()> work);

// The same for work with a result.
template <typename Work> auto runInBackground(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    if constexpr (std::is_void_v<Result>) {
        // Tasks are made before they are awaited: GCC 12 may destroy
        // temporaries of a co_await expression twice.
        auto running = runOnThreadPool(std::move(work));
        co_await std::move(running);
    } else {
        std::optional<Result> result;
        auto running =
            runOnThreadPool([&result, work = std::move(work)]() mutable { result.emplace(work()); });
        co_await std::move(running);
        co_return std::move(*result);
    }
}

// When a BackgroundResult's work starts.
enum class BackgroundStart { nextTurn, whenBegun };

// Work for an owner on the main thread, started on the thread pool when the
// owner's event loop next turns, or held until the owner begins it: the
// synchronous start that follows (the window's views are made before its
// first frame) has the machine to itself instead of sharing it with a long
// read. The owner takes the result when it is ready (whenReady) or, when it
// cannot go on without it (closing, or a change that needs the result
// first), waits for it on the spot (take), which starts work not started
// yet. Whatever the work threw, take() rethrows.
template <typename T> class BackgroundResult {
public:
    explicit BackgroundResult(std::function<T()> work, BackgroundStart start = BackgroundStart::nextTurn)
        : m_work(std::move(work)), m_promise(std::make_shared<QPromise<T>>())
    {
        m_future = m_promise->future();
        m_promise->start();
        if (start == BackgroundStart::nextTurn)
            QTimer::singleShot(0, &m_watcher, [this] { begin(); });
    }

    // Calls ready on context's thread once the work is done, unless the
    // result was taken before.
    void whenReady(QObject* context, std::function<void()> ready)
    {
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, context,
                         [this, ready = std::move(ready)] {
                             if (!m_taken)
                                 ready();
                         });
        m_watcher.setFuture(m_future);
    }

    bool taken() const { return m_taken; }

    // Waits for the work and hands its result over, once.
    T take()
    {
        m_taken = true;
        begin();
        m_future.waitForFinished();
        return m_future.takeResult();
    }

    // Starts the work on the thread pool unless it has started.
    void begin()
    {
        if (!m_work)
            return;
        QThreadPool::globalInstance()->start([promise = m_promise, work = std::exchange(m_work, {})] {
            try {
                promise->addResult(work());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    }

private:
    std::function<T()> m_work;
    std::shared_ptr<QPromise<T>> m_promise;
    QFuture<T> m_future;
    QFutureWatcher<T> m_watcher;
    bool m_taken = false;
};

// Blocking work (desktop queries, opening or stopping a recorder) for a task
// on the main thread, behind an interface so that tests can run it inline or
// hold it. On X11 the main thread must stay free meanwhile: it serves the
// clipboard to the application that is pasting from it.
class BlockingWork {
public:
    virtual ~BlockingWork() = default;
    virtual QCoro::Task<void> run(std::function<void()> work) = 0;

    template <typename T> QCoro::Task<T> compute(std::function<T()> work)
    {
        std::optional<T> result;
        auto running = run([&] { result.emplace(work()); });
        co_await std::move(running);
        co_return std::move(*result);
    }
};

class ThreadPoolWork final : public BlockingWork {
public:
    QCoro::Task<void> run(std::function<void()> work) override;
};

// Right where it is asked for (tests, where nothing blocks).
class InlineWork final : public BlockingWork {
public:
    QCoro::Task<void> run(std::function<void()> work) override;
};

} // namespace olvarin
