// Speed goals of improvement sharing: "Count me in" with 20 held ten-second
// practice takes, sent to the stand-in backend, never stalls the main thread
// for 10 ms or more, and its time is compared with the same bytes posted
// plainly; capturing a 120-second dictation returns within 5 ms.
#include "formatting/FakeBackend.h"

#include "Samples.h"
#include "core/HttpExchange.h"
#include "core/Settings.h"
#include "formatting/DeviceTokenFile.h"
#include "formatting/PolishService.h"
#include "voicetests/sharing/ImprovementSharing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <unistd.h>

using namespace olvarin;
using olvarin::bench::Samples;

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

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The stand-in backend on a thread of its own, as a real one is on another
// computer: its reading of the uploads is no work of the application's.
class RemoteBackend {
public:
    RemoteBackend()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        onThread([this] {
            m_backend = std::make_unique<test::FakeBackend>();
            m_backend->setFallback(QStringLiteral("/v1/recordings"),
                                   test::FakeBackend::Response::json(201, R"({"id":"rec"})"));
        });
    }
    ~RemoteBackend()
    {
        onThread([this] { m_backend.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    QUrl url() const { return m_backend->url(); }

private:
    template <typename Work> void onThread(Work work)
    {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_context;
    std::unique_ptr<test::FakeBackend> m_backend;
};

// The application, timing each event it delivers on the main thread: the
// longest delivery is what a user would feel as a frozen window.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        if (m_depth++ > 0) {
            const bool handled = QCoreApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuMs();
        const bool handled = QCoreApplication::notify(receiver, event);
        --m_depth;
        note(double(timer.nsecsElapsed()) / 1e6, threadCpuMs() - cpu);
        return handled;
    }
    // Counts work done outside the event loop, such as a direct call.
    template <typename Work> void timed(Work work)
    {
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuMs();
        work();
        note(double(timer.nsecsElapsed()) / 1e6, threadCpuMs() - cpu);
    }
    double takeLongest() { return std::exchange(m_longest, 0.0); }
    // The main thread's own time in its heaviest delivery: on a busy machine
    // a longer stall is time the thread waited for a processor or the disk.
    double takeHeaviest() { return std::exchange(m_heaviest, 0.0); }

private:
    void note(double wall, double cpu)
    {
        m_longest = std::max(m_longest, wall);
        m_heaviest = std::max(m_heaviest, cpu);
    }

    int m_depth = 0;
    double m_longest = 0;
    double m_heaviest = 0;
};

TimedApplication& application()
{
    return *static_cast<TimedApplication*>(QCoreApplication::instance());
}

// Runs the event loop, waiting for events as the application does, until done.
template <typename Done> void runUntil(Done done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    if (!done())
        loop.exec();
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

void BM_CountMeInWithTwentyHeldTakes(benchmark::State& state)
{
    Place place;
    RemoteBackend backend;
    const QString take = place.write(QStringLiteral("take.wav"), wave(10));
    Samples stalls;
    Samples heaviest;
    Samples sharingTimes;
    Samples rawTimes;
    for (auto _ : state) {
        state.PauseTiming();
        auto sharing = place.sharing(backend.url());
        for (int i = 0; i < 20; ++i)
            sharing->capture(take, QUuid::createUuid(), QStringLiteral("Practice sentence"),
                             QStringLiteral("heard"), QStringLiteral("Delivered."));
        QCoreApplication::processEvents();
        application().takeLongest();
        application().takeHeaviest();
        state.ResumeTiming();

        QElapsedTimer whole;
        whole.start();
        application().timed([&] { sharing->answer(true); });
        runUntil([&] { return !place.copiesLeft(); });
        sharingTimes.add(double(whole.nsecsElapsed()) / 1e6);
        stalls.add(application().takeLongest());
        heaviest.add(application().takeHeaviest());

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
            runUntil([&] { return done; });
        }
        rawTimes.add(double(raw.nsecsElapsed()) / 1e6);
        sharing.reset();
        state.ResumeTiming();
    }
    stalls.report(state, "longest_stall_ms");
    heaviest.report(state, "heaviest_event_cpu_ms");
    sharingTimes.report(state, "sharing_ms");
    rawTimes.report(state, "raw_transfer_ms");
}
BENCHMARK(BM_CountMeInWithTwentyHeldTakes)->Unit(benchmark::kMillisecond)->Iterations(10);

// capture() of a fresh 120-second recording, which the session deletes right
// after, as it does. With two names the recording is copied, not linked.
void BM_CaptureOfA120SecondDictation(benchmark::State& state)
{
    const bool twoNames = state.range(0) == 2;
    Place place;
    const QByteArray bytes = wave(120);
    place.settings.setValue(QStringLiteral("improveSharing"), true);
    // Nothing listens there: the upload fails once the loop runs.
    auto sharing = place.sharing(QUrl(QStringLiteral("http://127.0.0.1:9")));
    Samples wall;
    Samples cpu;
    for (auto _ : state) {
        state.PauseTiming();
        const QString recording = place.write(QStringLiteral("long.wav"), bytes);
        const QString other = place.root.path() + QStringLiteral("/other-name.wav");
        if (twoNames)
            ::link(QFile::encodeName(recording).constData(), QFile::encodeName(other).constData());
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMs();
        sharing->capture(recording, QUuid::createUuid(), std::nullopt, QStringLiteral("heard"),
                         QStringLiteral("Delivered."));
        cpu.add(threadCpuMs() - cpuBefore);
        wall.add(double(timer.nsecsElapsed()) / 1e6);

        state.PauseTiming();
        QFile::remove(recording);
        QFile::remove(other);
        runUntil([&] { return !place.copiesLeft(); });
        state.ResumeTiming();
    }
    wall.report(state, "wall_ms");
    cpu.report(state, "cpu_ms");
}
BENCHMARK(BM_CaptureOfA120SecondDictation)
    ->ArgName("names")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
