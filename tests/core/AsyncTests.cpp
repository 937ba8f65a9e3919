#include "core/Cancellation.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace olvarin;
using namespace std::chrono_literals;

namespace {

enum class Outcome { pending, finished, cancelled, failed };

QCoro::Task<void> waitThenFail(Clock& clock, CancellationToken token)
{
    co_await clock.sleep(2s, token);
    throw EngineError(QStringLiteral("The speech engine stopped."));
}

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
    auto runner = observe(waitThenFail(clock, source.token()), outcome);
    clock.advance(1s);
    EXPECT_EQ(outcome, Outcome::pending);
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
    auto runner = observe(waitThenFail(clock, source.token()), outcome);
    EXPECT_EQ(outcome, Outcome::cancelled);
}

TEST(Async, StaleGenerationIsACancellation)
{
    test::FakeClock clock;
    Generation generation;
    Outcome outcome = Outcome::pending;
    auto step = [&]() -> QCoro::Task<void> {
        const QUuid captured = generation.current();
        co_await clock.sleep(500ms);
        generation.check(captured);
    };
    auto runner = observe(step(), outcome);
    generation.renew();
    clock.advance(500ms);
    EXPECT_EQ(outcome, Outcome::cancelled);
}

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
