// Speed goals of improvement sharing: "Count me in" with 20 held ten-second
// practice takes, sent to the stand-in backend, never stalls the main thread
// for 10 ms or more, and its time is compared with the same bytes posted
// plainly; capturing a 120-second dictation returns within 5 ms.
#include "formatting/FakeBackend.h"

#include "core/Settings.h"
#include "formatting/DeviceTokenFile.h"
#include "formatting/HttpExchange.h"
#include "formatting/PolishService.h"
#include "voicetests/sharing/ImprovementSharing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace olvarin;

namespace {

// A 16 kHz mono 16-bit recording of the given length.
QByteArray wave(int seconds)
{
    const qsizetype samples = qsizetype(seconds) * 16000;
    QByteArray bytes("RIFF");
    bytes.resize(44 + samples * 2);
    for (qsizetype i = 44; i < bytes.size(); ++i)
        bytes[i] = char((i * 31) & 0x7f);
    return bytes;
}

struct Place {
    QTemporaryDir root;
    Settings settings{root.path() + QStringLiteral("/settings.json")};
    SystemClock clock;
    DeviceTokenFile tokenFile{root.path() + QStringLiteral("/token")};
    std::unique_ptr<QNetworkAccessManager> session = makeBackendSession();

    Place() { tokenFile.save(QStringLiteral("olv1_bench")); }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = root.path() + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    std::unique_ptr<ImprovementSharing> sharing(const QUrl& base)
    {
        return std::make_unique<ImprovementSharing>(
            settings, clock, PolishService::backend(base), tokenFile,
            ImprovementSharing::Places{root.path() + QStringLiteral("/improve"),
                                       root.path() + QStringLiteral("/ledger.json")},
            session.get());
    }
    bool copiesLeft() const { return !QDir(root.path() + QStringLiteral("/improve")).isEmpty(QDir::Files); }
};

// Runs the event loop until done; the longest single turn of it, in ms.
template <typename Done> double longestTurnUntil(Done done)
{
    double longest = 0;
    QElapsedTimer turn;
    while (!done()) {
        turn.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longest = std::max(longest, turn.nsecsElapsed() / 1e6);
    }
    return longest;
}

void BM_CountMeInWithTwentyHeldTakes(benchmark::State& state)
{
    Place place;
    const QString take = place.write(QStringLiteral("take.wav"), wave(10));
    double longestStall = 0;
    double sharingMs = 0;
    double rawMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::FakeBackend backend;
        backend.setFallback(QStringLiteral("/v1/recordings"),
                            test::FakeBackend::Response::json(201, R"({"id":"rec"})"));
        auto sharing = place.sharing(backend.url());
        for (int i = 0; i < 20; ++i)
            sharing->capture(take, QUuid::createUuid(), QStringLiteral("Practice sentence"),
                             QStringLiteral("heard"), QStringLiteral("Delivered."));
        state.ResumeTiming();

        QElapsedTimer whole;
        whole.start();
        QElapsedTimer answering;
        answering.start();
        sharing->answer(true);
        longestStall = std::max(longestStall, answering.nsecsElapsed() / 1e6);
        longestStall = std::max(longestStall, longestTurnUntil([&] { return !place.copiesLeft(); }));
        sharingMs += whole.nsecsElapsed() / 1e6;

        state.PauseTiming();
        // The same bodies, one after the other, without the service.
        std::vector<HttpRequest> requests;
        const ImprovementSharing::Take held{QUuid::createUuid(),
                                            take,
                                            ImprovementSharing::Kind::practice,
                                            QStringLiteral("Practice sentence"),
                                            QStringLiteral("heard"),
                                            QStringLiteral("Delivered.")};
        for (int i = 0; i < 20; ++i)
            requests.push_back(
                ImprovementSharing::uploadRequest(held, backend.url(), QStringLiteral("olv1_bench")));
        QElapsedTimer raw;
        raw.start();
        for (HttpRequest& request : requests) {
            bool done = false;
            auto posting = [](QNetworkAccessManager& session, HttpRequest request, Clock& clock,
                              bool& done) -> QCoro::Task<void> {
                auto exchange = performHttp(session, std::move(request), clock);
                co_await exchange;
                done = true;
            }(*place.session, std::move(request), place.clock, done);
            longestTurnUntil([&] { return done; });
        }
        rawMs += raw.nsecsElapsed() / 1e6;
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["sharing_ms"] = sharingMs / double(state.iterations());
    state.counters["raw_transfer_ms"] = rawMs / double(state.iterations());
    state.counters["over_raw"] = sharingMs / rawMs;
}
BENCHMARK(BM_CountMeInWithTwentyHeldTakes)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CaptureOfA120SecondDictation(benchmark::State& state)
{
    Place place;
    const QString recording = place.write(QStringLiteral("long.wav"), wave(120));
    place.settings.setValue(QStringLiteral("improveSharing"), true);
    // Nothing listens there: the upload fails once the loop runs.
    auto sharing = place.sharing(QUrl(QStringLiteral("http://127.0.0.1:9")));
    for (auto _ : state) {
        sharing->capture(recording, QUuid::createUuid(), std::nullopt, QStringLiteral("heard"),
                         QStringLiteral("Delivered."));
        state.PauseTiming();
        longestTurnUntil([&] { return !place.copiesLeft(); });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CaptureOfA120SecondDictation)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
