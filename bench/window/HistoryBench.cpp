// Speed goals of the History page with 100,000 entries: the feed built from
// the store on the main thread (under 100 ms; the search forms are folded on
// a worker meanwhile), a keystroke of the search to the updated feed (under
// 30 ms, also before the forms have arrived; the main thread's own time
// beside it), a dictation, an edit and a deletion with or without a search
// shown (under 8 ms on the main thread), and the memory the search forms
// hold.
#include "window/history/HistoryFeed.h"

#include "LargeHistory.h"
#include "Samples.h"

#include "core/Uuid.h"
#include "stores/TranscriptHistory.h"

#include <QCoreApplication>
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

// A change of the history with the feed shown: argument 0 the kind (0 a
// dictation added at the top, 1 an entry in the middle edited to match the
// search and back, 2 a matching entry deleted), argument 1 whether a search
// is shown (the changed entries match it or stop matching it). The whole
// change on the main thread, the store's and the feed's ("change"), and
// the part from the store's notification on ("feed").
void HistoryChange100k(benchmark::State& state)
{
    enum Kind { added, edited, deleted };
    const auto kind = Kind(state.range(0));
    QTemporaryDir folder;
    StillClock clock;
    TranscriptHistory store(writeLargeHistory(folder), clock, QTimeZone::utc());
    double notified = 0;
    // Connected before the feed, so it hears the change first.
    QObject::connect(&store, &TranscriptHistory::changed, [&] { notified = bench::wallMs(); });
    HistoryFeed feed(store, QTimeZone::utc());
    const QString matching = QStringLiteral("one more");
    if (state.range(1) == 1) {
        const_cast<FoldedTexts&>(feed.foldedTexts()).waitForBuild();
        feed.setQuery(matching);
        while (feed.updating())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double newest = ReferenceDate::fromDateTime(clock.now()).seconds;
    const QUuid middle = store.entries()[store.entries().size() / 2].id();
    const double middleInstant = store.entries()[store.entries().size() / 2].createdAt().seconds;
    int round = 0;
    bench::StepTimes changes;
    bench::Samples feedShare;
    for (auto _ : state) {
        ++round;
        QUuid deleting;
        if (kind == deleted) {
            const TranscriptEntry entry{
                newUuid(), ReferenceDate{middleInstant + 0.5}, matching, 3.0, std::nullopt, std::nullopt};
            store.add(entry);
            deleting = entry.id();
            store.flush();
        }
        changes.begin();
        switch (kind) {
        case added:
            store.add(TranscriptEntry{newUuid(), ReferenceDate{newest + round}, matching, 3.0, std::nullopt,
                                      std::nullopt});
            break;
        case edited:
            store.update(middle, round % 2 ? matching : QStringLiteral("one less"));
            break;
        case deleted:
            store.deleteEntry(deleting);
            break;
        }
        const double done = bench::wallMs();
        state.SetIterationTime(changes.end() / 1000);
        feedShare.add(done - notified);
        store.flush();
    }
    changes.report(state, "change");
    feedShare.report(state, "feed_ms");
    state.counters["rows"] = feed.count();
}
BENCHMARK(HistoryChange100k)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"kind", "searching"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}});

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
