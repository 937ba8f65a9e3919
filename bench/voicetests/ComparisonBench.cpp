// The model comparison over 85 ten-second guided takes (one per prompt of
// both packs) against the stand-in speech server, which answers at once.
// Goal: under 25 ms per take beyond the server. A take's cycle is hashing
// its audio before and after the request, the request itself (reading and
// encoding the WAV, the local round trip) and rewriting its record with the
// new result; the hashing and rewrite benchmarks below give those shares.
// The comparison server's port is fixed: run this while no comparison test
// runs.
#include "core/Clock.h"
#include "core/Uuid.h"
#include "platform/audio/FakeTakePlayer.h"
#include "voicetests/FileHash.h"
#include "voicetests/ModelComparison.h"
#include "voicetests/TestRecordings.h"

#include "PatternedRecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/stat.h>

using namespace olvarin;

namespace {

constexpr int takeSeconds = 10;

void makeFolder(const QString& path)
{
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), 0755);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

struct Place {
    QTemporaryDir folder;
    SystemClock clock;
    FakeTakePlayerFactory players;
    QString runtime = folder.path() + QStringLiteral("/runtime");
    std::unique_ptr<TestRecordings> store;

    // A runtime folder with the stand-in as the server program and both
    // comparison models, and a store holding one take per guided prompt.
    bool prepare()
    {
        makeFolder(runtime + QStringLiteral("/llama"));
        const QString server = runtime + QStringLiteral("/llama/llama-server");
        if (!QFile::copy(QStringLiteral(OLVARIN_STANDIN_PATH), server))
            return false;
        ::chmod(QFile::encodeName(server).constData(), 0755);
        if (!writeFile(
                runtime + QStringLiteral("/llama/standin-control.json"),
                QStringLiteral(R"({"recordBodies": false, "transcript": "မနက်ဖြန် မိုးရွာမလား။"})").toUtf8()))
            return false;
        for (const ModelComparison::Model& model : ModelComparison::models()) {
            makeFolder(runtime + QLatin1Char('/') + model.folder);
            for (const QString& file : {model.modelFile, model.projectorFile})
                if (!writeFile(runtime + QLatin1Char('/') + model.folder + QLatin1Char('/') + file,
                               file.toUtf8()))
                    return false;
        }

        store = std::make_unique<TestRecordings>(clock, players, folder.path() + QStringLiteral("/takes"));
        std::vector<RecordingPrompt> prompts = RecordingPrompt::everydayBurmese();
        prompts.insert(prompts.end(), RecordingPrompt::trainingBurmese().begin(),
                       RecordingPrompt::trainingBurmese().end());
        const QString audio = folder.path() + QStringLiteral("/take.wav");
        int salt = 0;
        for (const RecordingPrompt& prompt : prompts) {
            if (!writeFile(audio, bench::patternedRecording(takeSeconds, quint32(++salt))) ||
                !store->save(audio, QDateTime::currentDateTime(), takeSeconds, prompt))
                return false;
        }
        return true;
    }
};

Place* g_place = nullptr;

// Each run rewrites the same records: a take keeps one result per model.
void BM_CompareEveryTakeWithBothModels(benchmark::State& state)
{
    TestRecordings& store = *g_place->store;
    const auto takes = double(store.recordings().size());
    double perTake = 0;
    double request = 0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        // When each model's first and last take began.
        std::map<QString, std::pair<qint64, qint64>> spans;
        const QMetaObject::Connection watching =
            QObject::connect(&store, &TestRecordings::progressChanged, [&] {
                const QString& text = store.progress();
                const qsizetype at = text.indexOf(QStringLiteral(" · Recording "));
                if (at < 0)
                    return;
                auto& [first, last] = spans[text.left(at)];
                if (text.contains(QStringLiteral(" Recording 1 of ")))
                    first = elapsed.nsecsElapsed();
                last = elapsed.nsecsElapsed();
            });
        elapsed.start();
        store.compare(g_place->runtime, nullptr);
        while (store.comparing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QObject::disconnect(watching);
        if (!store.error().isEmpty() || spans.size() != ModelComparison::models().size()) {
            state.SkipWithError(qPrintable(QStringLiteral("the comparison stopped: ") + store.error()));
            return;
        }
        double cycles = 0;
        for (const auto& [model, span] : spans)
            cycles += double(span.second - span.first) / 1e6 / (takes - 1);
        perTake += cycles / double(spans.size());
        double seconds = 0;
        for (const TestRecording& take : store.recordings())
            for (const TestResult& result : take.results)
                seconds += result.seconds;
        request += seconds * 1000 / (takes * double(ModelComparison::models().size()));
    }
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["perTakeMs"] = benchmark::Counter(perTake, average);
    state.counters["requestMs"] = benchmark::Counter(request, average);
    state.counters["beyondRequestMs"] = benchmark::Counter(perTake - request, average);
}
BENCHMARK(BM_CompareEveryTakeWithBothModels)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// Twice per take and model.
void BM_HashTenSecondTake(benchmark::State& state)
{
    const TestRecording& take = g_place->store->recordings().front();
    const QString audio =
        g_place->store->directory() + QLatin1Char('/') + uuidText(take.id) + QStringLiteral("/audio.wav");
    for (auto _ : state)
        benchmark::DoNotOptimize(fileSHA256(audio));
}
BENCHMARK(BM_HashTenSecondTake)->Unit(benchmark::kMillisecond);

// Once per take and model: the take's record rewritten with the new result.
void BM_StoreOneResult(benchmark::State& state)
{
    TestRecordings& store = *g_place->store;
    const QUuid take = store.recordings().front().id;
    const QString digest = store.recordings().front().audioSHA256;
    const TestResult result{.model = ModelComparison::models().front().label,
                            .text = QStringLiteral("မနက်ဖြန် မိုးရွာမလား။"),
                            .error = std::nullopt,
                            .seconds = 0.01,
                            .createdAt = ReferenceDate::fromDateTime(QDateTime::currentDateTime()),
                            .audioSHA256 = digest,
                            .modelSHA256 = digest,
                            .projectorSHA256 = digest,
                            .runtimeSHA256 = digest,
                            .decoding = ModelComparison::decoding()};
    for (auto _ : state)
        if (!store.addResult(take, result)) {
            state.SkipWithError(qPrintable(store.error()));
            return;
        }
}
BENCHMARK(BM_StoreOneResult)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Place place;
    if (!place.prepare()) {
        std::fprintf(stderr, "could not prepare the takes and the runtime folder\n");
        return 1;
    }
    g_place = &place;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
