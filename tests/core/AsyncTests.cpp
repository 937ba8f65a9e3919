/*
 * Drives coroutines with a fake clock and background work with the real thread pool, and checks
 * how each of them ends. A coroutine test starts a task, moves the clock or cancels, and reads the
 * ending from an Outcome that observe fills in; no event loop turns there, so resumption has to
 * happen inside advance or cancel. The BackgroundResult tests do turn the Qt event loop, on which
 * the start of the work and the ready callback depend, and use HeldWork where the order between
 * threads matters.
 */
#include "core/BlockingWork.h"
#include "core/Cancellation.h"
#include "core/EngineError.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <qcoro/qcorotask.h>
#include <thread>

using namespace olvarin;
using namespace std::chrono_literals;

namespace {

enum class Outcome { pending, finished, cancelled, failed };

// Ends only by throwing: a cancellation out of the sleep, or the EngineError once two seconds have
// passed. The token is a value and lives in the coroutine's frame, but the clock is a reference
// and must outlive the task.
QCoro::Task<void> waitThenFail(Clock& clock, CancellationToken token)
{
    co_await clock.sleep(2s, token);
    throw EngineError(QStringLiteral("The speech engine stopped."));
}

// Turns the way a task ends into a value a test can compare. The frame owns the task, while
// outcome is a reference and has to outlive the runner. An exception of another type stays in the
// returned task and leaves outcome at pending.
QCoro::Task<void> observe(QCoro::Task<void> task, Outcome& outcome)
{
    try {
        co_await std::move(task);
        outcome = Outcome::finished;
    } catch (const CancellationError&) {
        outcome = Outcome::cancelled;
    } catch (const EngineError&) {
        outcome = Outcome::failed;
    }
}

} // namespace

TEST(Async, CancellingMidAwaitEndsAsCancellationNotAsFailure)
{
    test::FakeClock clock;
    CancellationSource source;
    Outcome outcome = Outcome::pending;
    // A QCoro task runs at once up to its first suspension, so the sleep is already waiting when
    // this returns.
    auto runner = observe(waitThenFail(clock, source.token()), outcome);
    clock.advance(1s);
    EXPECT_EQ(outcome, Outcome::pending);
    // One of the two seconds has passed, so only the cancellation can end the wait. The clock does
    // not move again: cancel itself must resume the coroutine and withdraw its timer.
    source.cancel();
    EXPECT_EQ(outcome, Outcome::cancelled);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(Async, FailureAfterTheAwaitIsAnEngineError)
{
    test::FakeClock clock;
    Outcome outcome = Outcome::pending;
    auto runner = observe(waitThenFail(clock, {}), outcome);
    clock.advance(2s);
    EXPECT_EQ(outcome, Outcome::failed);
}

TEST(Async, AlreadyCancelledTokenDoesNotWait)
{
    test::FakeClock clock;
    CancellationSource source;
    source.cancel();
    Outcome outcome = Outcome::pending;
    // The clock never advances here, so the outcome must be set before observe returns.
    auto runner = observe(waitThenFail(clock, source.token()), outcome);
    EXPECT_EQ(outcome, Outcome::cancelled);
}

TEST(Async, StaleGenerationIsACancellation)
{
    test::FakeClock clock;
    Generation generation;
    Outcome outcome = Outcome::pending;
    // A coroutine lambda keeps its captures in the closure, not in the coroutine frame. The
    // closure is therefore a named variable that lives across the suspension; calling a temporary
    // would leave the captures dangling on resumption.
    auto step = [&]() -> QCoro::Task<void> {
        const QUuid captured = generation.current();
        co_await clock.sleep(500ms);
        generation.check(captured);
    };
    auto runner = observe(step(), outcome);
    // Renewed while the step sleeps, so the id captured before the wait no longer matches when
    // check runs after it.
    generation.renew();
    clock.advance(500ms);
    EXPECT_EQ(outcome, Outcome::cancelled);
}

// The callback at 100 ms schedules another 50 ms on, which falls due at 150 within the same
// advance, ahead of the one at 300. Each callback must read its own due time from the clock, not
// the 1000 at which the advance ends; a -1 would show that the cancelled timer ran.
TEST(FakeClock, FiresTimersInDueOrderAtTheirDueTime)
{
    test::FakeClock clock;
    const QDateTime start = clock.now();
    std::vector<qint64> firedAt;
    clock.schedule(300ms, [&] { firedAt.push_back(start.msecsTo(clock.now())); });
    const auto cancelled = clock.schedule(200ms, [&] { firedAt.push_back(-1); });
    clock.schedule(100ms, [&] {
        firedAt.push_back(start.msecsTo(clock.now()));
        clock.schedule(50ms, [&] { firedAt.push_back(start.msecsTo(clock.now())); });
    });
    clock.cancel(cancelled);
    clock.advance(1s);
    EXPECT_EQ(firedAt, (std::vector<qint64>{100, 150, 300}));
    EXPECT_EQ(start.msecsTo(clock.now()), 1000);
}

namespace {

// Work held on its worker until the test lets it go.
struct HeldWork {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;

    void release()
    {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex);
        // The predicate covers spurious wake-ups and a release that came before the wait, whose
        // notification would otherwise be lost.
        changed.wait(lock, [this] { return released; });
    }
};

} // namespace

TEST(BackgroundResult, HandsItsResultToTheOwnerOnItsThreadWhenReady)
{
    // Shared with the worker's lambda, so the mutex and condition live as long as either side uses
    // them.
    auto held = std::make_shared<HeldWork>();
    BackgroundResult<std::unique_ptr<QString>> result([held] {
        held->wait();
        return std::make_unique<QString>(QStringLiteral("read"));
    });
    QObject owner;
    int ready = 0;
    Qt::HANDLE readyThread = nullptr;
    result.whenReady(&owner, [&] {
        ++ready;
        readyThread = QThread::currentThreadId();
    });
    // This turn lets the work start, but it is held, so no ready call may come yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(result.taken());
    held->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready > 0; }, 10000));
    EXPECT_EQ(readyThread, QThread::currentThreadId());
    EXPECT_EQ(*result.take(), QStringLiteral("read"));
    EXPECT_TRUE(result.taken());
    // Another turn of the loop would deliver a second ready call, if one were queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(ready, 1);
}

// An owner that cannot go on without the result waits for it; the ready
// call that would have followed does not come.
TEST(BackgroundResult, TakingWaitsForTheWorkAndEndsTheWaitForReady)
{
    auto held = std::make_shared<HeldWork>();
    BackgroundResult<int> result([held] {
        held->wait();
        return 42;
    });
    QObject owner;
    int ready = 0;
    result.whenReady(&owner, [&] { ++ready; });
    // take blocks this thread, so another one has to release the work. The pause makes it likely
    // that take is already waiting by then.
    std::thread releaser([held] {
        std::this_thread::sleep_for(50ms);
        held->release();
    });
    EXPECT_EQ(result.take(), 42);
    releaser.join();
    // Time for the callback, which must not come for a result already taken.
    QTest::qWait(50);
    EXPECT_EQ(ready, 0);
}

// The owner's synchronous work that follows (the window made before its
// first frame) does not share the machine with the work; an owner that needs
// the result before its event loop turns still gets it.
TEST(BackgroundResult, TheWorkStartsWhenTheOwnersEventLoopTurnsOrWhenTaken)
{
    // Atomic because pool threads increment it while the test thread reads it. Each run returns
    // its own number, so a taken value also tells which run made it.
    std::atomic<int> runs = 0;
    BackgroundResult<int> waiting([&runs] { return ++runs; });
    // Work queued at construction would have finished by the time the pool is idle, and would show
    // as 1.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(runs, 0) << "the work ran before the event loop turned";
    QObject owner;
    bool ready = false;
    waiting.whenReady(&owner, [&] { ready = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 10000));
    EXPECT_EQ(waiting.take(), 1);

    BackgroundResult<int> needed([&runs] { return ++runs; });
    EXPECT_EQ(needed.take(), 2);
    // Turns the loop and drains the pool after the take, so that a start still queued from
    // construction would run now and bring the count to 3.
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(runs, 2) << "the work ran once";
}

// Held work waits for its owner past the event loop's turns (the window's
// first frame is drawn in one), and starts once, whichever comes first.
TEST(BackgroundResult, HeldWorkStartsOnlyWhenBegunOrTaken)
{
    std::atomic<int> runs = 0;
    BackgroundResult<int> begun([&runs] { return ++runs; }, BackgroundStart::whenBegun);
    QObject owner;
    bool ready = false;
    begun.whenReady(&owner, [&] { ready = true; });
    // One turn would start the work, the drain would let it finish and the second turn would
    // deliver ready, so all three are needed to show that nothing happened.
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "the work ran as the event loop turned";
    EXPECT_FALSE(ready);
    begun.begin();
    // A repeated begin must not start a second run; one would push the counts checked below past 1
    // and 2.
    begun.begin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 10000));
    EXPECT_EQ(begun.take(), 1);

    BackgroundResult<int> needed([&runs] { return ++runs; }, BackgroundStart::whenBegun);
    EXPECT_EQ(needed.take(), 2);
    // Beginning after the take must do nothing, since the take has already started the work.
    needed.begin();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(runs, 2) << "the work ran once";
}

TEST(BackgroundResult, TakingRethrowsWhatTheWorkThrew)
{
    // The return type is written out because a lambda that only throws would deduce void, not the
    // int the result holds.
    BackgroundResult<int> result([]() -> int { throw EngineError(QStringLiteral("unreadable")); });
    try {
        (void)result.take();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("unreadable"));
    }
}
