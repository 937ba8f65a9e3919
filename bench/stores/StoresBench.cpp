// Speed goals of the local stores: a history of 100,000 entries loaded and
// saved (under 300 ms each; the save on its worker thread), the main thread's
// longest stall on an add, an edit or a delete with 100,000 entries (under
// 8 ms each), its activity figures (under 50 ms), the
// replacer with 1,000 words on a 2,000-character transcript (under 2 ms) and
// the learner on a 500-character edit (under 1 ms).
#include "LargeHistory.h"
#include "Samples.h"

#include "stores/DictionaryReplacer.h"
#include "stores/EditLearner.h"
#include "stores/HistoryWriter.h"
#include "stores/Insights.h"
#include "stores/TranscriptHistory.h"

#include "core/Uuid.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace olvarin;

namespace {

class StillClock final : public Clock {
public:
    QDateTime now() const override { return m_now; }
    void nextDay() { m_now = m_now.addDays(1); }
    TimerId schedule(std::chrono::milliseconds, std::function<void()>) override { return 1; }
    void cancel(TimerId) override {}

private:
    QDateTime m_now{QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc()};
};

// Over a year of dictations, a few minutes apart, newest first.
const std::vector<TranscriptEntry>& largeHistory()
{
    static const std::vector<TranscriptEntry> entries =
        bench::LargeHistory{.newest = StillClock().now()}.build();
    return entries;
}

// The file a store holding largeHistory() writes.
QString writeLargeHistory(const QTemporaryDir& folder)
{
    const QString path = folder.path() + QStringLiteral("/history.json");
    bench::writeHistoryFile(path, largeHistory());
    return path;
}

void HistoryLoad100k(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = writeLargeHistory(folder);
    StillClock clock;
    state.counters["bytes"] = double(QFileInfo(path).size());
    for (auto _ : state) {
        TranscriptHistory store(path, clock, QTimeZone::utc());
        if (store.count() != 100'000)
            state.SkipWithError("history not loaded");
    }
}
BENCHMARK(HistoryLoad100k)->Unit(benchmark::kMillisecond);

// The write's own time on its worker: encoding and the atomic write.
void HistorySave100k(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/history.json");
    HistoryWriter::Outcome outcome;
    HistoryWriter writer(path, [&](HistoryWriter::Outcome written) { outcome = std::move(written); });
    for (auto _ : state) {
        state.PauseTiming();
        auto entries = std::make_shared<const std::vector<TranscriptEntry>>(largeHistory());
        state.ResumeTiming();
        writer.write(std::move(entries));
        writer.flush();
        if (!outcome)
            state.SkipWithError("history not saved");
    }
}
BENCHMARK(HistorySave100k)->Unit(benchmark::kMillisecond);

// How long the main thread is held by one change of a store with 100,000
// entries; the time is the change alone ("stall": min, median, p95, max,
// and the main thread's own time beside it). The write it starts is
// finished between changes, outside the time, unless overlapping is set:
// then each change comes while the write of the one before still runs.
template <typename Change>
void measureStalls(benchmark::State& state, Change change, bool overlapping = false)
{
    QTemporaryDir folder;
    StillClock clock;
    TranscriptHistory store(writeLargeHistory(folder), clock, QTimeZone::utc());
    bench::StepTimes stalls;
    int round = 0;
    for (auto _ : state) {
        stalls.begin();
        change(store, round++);
        state.SetIterationTime(stalls.end() / 1000);
        if (!overlapping)
            store.flush();
        if (!store.error().isEmpty())
            state.SkipWithError("history not saved");
    }
    store.flush();
    stalls.report(state, "stall");
}

void HistoryAddStall100k(benchmark::State& state)
{
    const double newest = ReferenceDate::fromDateTime(StillClock().now()).seconds;
    measureStalls(state, [&](TranscriptHistory& store, int round) {
        store.add(TranscriptEntry{newUuid(), ReferenceDate{newest + round},
                                  QStringLiteral("one more dictation"), 3.0,
                                  QStringLiteral("one more dictation"), std::nullopt});
    });
}
BENCHMARK(HistoryAddStall100k)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// Adds in quick succession, each while the write of the one before runs.
void HistoryAddBurstStall100k(benchmark::State& state)
{
    const double newest = ReferenceDate::fromDateTime(StillClock().now()).seconds;
    measureStalls(
        state,
        [&](TranscriptHistory& store, int round) {
            store.add(TranscriptEntry{newUuid(), ReferenceDate{newest + round},
                                      QStringLiteral("one more dictation"), 3.0,
                                      QStringLiteral("one more dictation"), std::nullopt});
        },
        true);
}
BENCHMARK(HistoryAddBurstStall100k)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void HistoryEditStall100k(benchmark::State& state)
{
    measureStalls(state, [](TranscriptHistory& store, int round) {
        const TranscriptEntry& entry = store.entries()[size_t(round) * 997 % store.entries().size()];
        store.update(entry.id(), entry.text() + QStringLiteral(" edited"));
    });
}
BENCHMARK(HistoryEditStall100k)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void HistoryDeleteStall100k(benchmark::State& state)
{
    measureStalls(state, [](TranscriptHistory& store, int round) {
        store.deleteEntry(store.entries()[size_t(round) * 997 % store.entries().size()].id());
    });
}
BENCHMARK(HistoryDeleteStall100k)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void Insights100k(benchmark::State& state)
{
    const auto& entries = largeHistory();
    const QTimeZone zone("Asia/Yangon");
    const QDateTime now = StillClock().now();
    for (auto _ : state)
        benchmark::DoNotOptimize(Insights::compute(entries, zone, now));
}
BENCHMARK(Insights100k)->Unit(benchmark::kMillisecond);

// What the history recomputes after a change or at midnight: every word
// count is already known.
void HistoryInsightsRecomputed100k(benchmark::State& state)
{
    QTemporaryDir folder;
    StillClock clock;
    TranscriptHistory store(writeLargeHistory(folder), clock, QTimeZone("Asia/Yangon"));
    benchmark::DoNotOptimize(store.insights());
    for (auto _ : state) {
        clock.nextDay();
        benchmark::DoNotOptimize(store.insights());
    }
}
BENCHMARK(HistoryInsightsRecomputed100k)->Unit(benchmark::kMillisecond);

std::vector<DictionaryWord> thousandWords()
{
    QRandomGenerator random(7);
    std::vector<DictionaryWord> words;
    for (int i = 0; i < 1000; ++i) {
        QString heard;
        for (int j = 0, n = 4 + random.bounded(6); j < n; ++j)
            heard += i % 4 == 0 ? QChar(0x1000 + random.bounded(0x20)) : QChar(u'a' + random.bounded(26));
        words.push_back(
            DictionaryWord{newUuid(), QStringLiteral("Word%1").arg(i), {heard}, ReferenceDate{0}, false});
    }
    return words;
}

void ReplacerApply1000Words(benchmark::State& state)
{
    const DictionaryReplacer replacer(thousandWords());
    QRandomGenerator random(3);
    const QString transcript = bench::mixedSentence(random, 2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(replacer.apply(transcript));
}
BENCHMARK(ReplacerApply1000Words)->Unit(benchmark::kMillisecond);

void ReplacerCompile1000Words(benchmark::State& state)
{
    const auto words = thousandWords();
    for (auto _ : state)
        benchmark::DoNotOptimize(DictionaryReplacer(words));
}
BENCHMARK(ReplacerCompile1000Words)->Unit(benchmark::kMillisecond);

void LearnerOn500Characters(benchmark::State& state)
{
    QRandomGenerator random(5);
    const QString recognized = bench::mixedSentence(random, 500);
    QString corrected = recognized;
    corrected.replace(QStringLiteral("Thiha"), QStringLiteral("Tiha"));
    const auto english = [](const QString&) { return false; };
    for (auto _ : state)
        benchmark::DoNotOptimize(EditLearner::correction(recognized, corrected, english));
}
BENCHMARK(LearnerOn500Characters)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
