/*
 * Moves blocking work off the awaiting thread and brings its end, or its exception, back through a
 * future. ThreadPoolWork uses that path, while InlineWork finishes the work before its task first
 * returns to the caller.
 */
#include "BlockingWork.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <qcoro/qcorofuture.h>

namespace olvarin {

QCoro::Task<void> runOnThreadPool(std::function<void()> work)
{
    // A QPromise cannot be copied; sharing it lets the pool's closure be copied and keeps it alive
    // until the work ends.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    co_await future;
}

QCoro::Task<void> ThreadPoolWork::run(std::function<void()> work)
{
    auto running = runOnThreadPool(std::move(work));
    co_await std::move(running);
}

QCoro::Task<void> InlineWork::run(std::function<void()> work)
{
    work();
    co_return;
}

} // namespace olvarin
