// Speed goals of the History page with 100,000 entries: the feed built from
// the store on the main thread (under 100 ms; the search forms are folded on
// a worker meanwhile), a keystroke of the search to the updated feed (under
// 30 ms, also before the forms have arrived; the main thread's own time
// beside it), a new entry at the top (under
// 5 ms), and the memory the search forms hold.
#include "window/history/HistoryFeed.h"

#include "LargeHistory.h"
#include "Samples.h"

#include "core/Uuid.h"
#include "stores/TranscriptHistory.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>

using namespace olvarin;

namespace {

class StillClock final : public Clock {
public:
    QDateTime now() const override { return {QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc()}; }
    TimerId schedule(std::chrono::milliseconds, std::function<void()>) override { return 1; }
    void cancel(TimerId) override {}
};

// A year and more of dictations a few minutes apart, newest first, in a file.
QString writeLargeHistory(const QTemporaryDir& folder)
{
    return bench::LargeHistory{.newest = StillClock().now()}.write(folder.path() +
                                                                   QStringLiteral("/history.json"));
}

struct Fixture {
    Fixture() : store(writeLargeHistory(folder), clock, QTimeZone("Asia/Yangon")) {}
    QTemporaryDir folder;
    StillClock clock;
    TranscriptHistory store;
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void FeedBuilt100k(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        HistoryFeed feed(f.store, QTimeZone("Asia/Yangon"));
        if (feed.count() != 100'000)
            state.SkipWithError("feed incomplete");
        state.PauseTiming();
        const_cast<FoldedTexts&>(feed.foldedTexts()).waitForBuild();
        state.ResumeTiming();
    }
}
BENCHMARK(FeedBuilt100k)->Unit(benchmark::kMillisecond);

// Typing and erasing a letter, each a change of the feed's rows.
void Keystroke100k(benchmark::State& state)
{
    Fixture& f = fixture();
    std::optional<HistoryFeed> feed(std::in_place, f.store, QTimeZone("Asia/Yangon"));
    const bool indexed = state.range(0) == 1;
    if (indexed)
        const_cast<FoldedTexts&>(feed->foldedTexts()).waitForBuild();
    const QString queries[] = {QStringLiteral("thih"), QStringLiteral("thiha"), QStringLiteral("cafe"),
                               QStringLiteral(u"\u1005\u102C")};
    int next = 0;
    bench::StepTimes keystrokes;
    for (auto _ : state) {
        if (!indexed) {
            state.PauseTiming();
            // Each round starts without the worker's forms.
            feed.emplace(f.store, QTimeZone("Asia/Yangon"));
            state.ResumeTiming();
        }
        keystrokes.begin();
        feed->setQuery(queries[next++ % 4]);
        // The feed is worked out on a worker and swapped in from the loop.
        while (feed->updating())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(feed->count());
        keystrokes.end();
    }
    keystrokes.report(state, "keystroke");
    state.counters["index_bytes"] = double(feed->foldedTexts().approximateBytes());
    state.counters["index_forms"] = double(feed->foldedTexts().size());
}
BENCHMARK(Keystroke100k)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Keystroke100k)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);

// The feed's share of a new dictation: the store's own change is outside
// the time. With argument 1 a search is shown (the new entry matches it).
void NewEntryAtTop100k(benchmark::State& state)
{
    QTemporaryDir folder;
    StillClock clock;
    TranscriptHistory store(writeLargeHistory(folder), clock, QTimeZone::utc());
    HistoryFeed feed(store, QTimeZone::utc());
    if (state.range(0) == 1) {
        const_cast<FoldedTexts&>(feed.foldedTexts()).waitForBuild();
        feed.setQuery(QStringLiteral("one more"));
        while (feed.updating())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double newest = ReferenceDate::fromDateTime(clock.now()).seconds;
    int round = 0;
    double storeAlone = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            // The feed hears of the change by hand, to time it apart from the store.
            const QSignalBlocker quiet(store);
            store.add(TranscriptEntry{newUuid(), ReferenceDate{newest + ++round}, QStringLiteral("one more"),
                                      3.0, std::nullopt, std::nullopt});
        }
        const auto stored = std::chrono::steady_clock::now();
        emit store.entriesChanged();
        const auto shown = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - stored).count());
        storeAlone += std::chrono::duration<double>(stored - start).count();
        store.flush();
    }
    state.counters["store_add_ms"] = storeAlone * 1000 / double(state.iterations());
}
BENCHMARK(NewEntryAtTop100k)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("searching")
    ->Arg(0)
    ->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
