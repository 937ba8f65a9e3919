// What the transcription client adds to one request for a 120-second
// recording: reading and encoding the file, building the body, and parsing
// the answer, measured against the bare HTTP round trip of the same body to
// the same stand-in server.

#include "core/Clock.h"
#include "engine/EngineFiles.h"
#include "engine/SpeechClient.h"

#include "PatternedRecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Members are destroyed in reverse order, so the server's QProcess goes before the folder its
// program and files live in. QProcess kills a running child in its destructor, which also covers
// the early return in main.
struct Setup {
    QTemporaryDir folder;
    QProcess server;
    QString recording;
    QString key = QStringLiteral("bench-key");
    QUrl endpoint;
    std::unique_ptr<QNetworkAccessManager> session;
    olvarin::SystemClock clock;
};
// Benchmark functions receive only their State, so they reach the shared set-up through this
// pointer. It points at a local of main and is set once the server listens, before the benchmarks
// run.
Setup* g_setup = nullptr;

// Returns path unchanged so the caller can store it. A short write aborts the run, because the
// timings would otherwise describe a smaller recording than 120 seconds.
QString writeRecording(const QString& path)
{
    const QByteArray wav = olvarin::bench::patternedRecording(120);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
        qFatal("cannot write the recording");
    return path;
}

// Lays out the server's folder, starts it and returns true once its output contains "listening".
// False means that the process did not start or that the word was not seen within the wait.
bool startServer(Setup& setup)
{
    const QString root = setup.folder.path();
    QDir().mkpath(root + "/llama");
    const QString server = root + "/llama/llama-server";
    // The program is copied rather than run in place, so that it sits in the same folder as the
    // control file written next.
    QFile::copy(QStringLiteral(OLVARIN_STANDIN_PATH), server);
    QFile::setPermissions(server, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile control(root + "/llama/standin-control.json");
    control.open(QIODevice::WriteOnly);
    control.write(R"({"recordBodies": false, "transcript": "A long dictation, transcribed."})");
    // Closing flushes the buffered text, so the file is complete before the server process starts.
    control.close();
    QFile keyFile(root + "/key");
    keyFile.open(QIODevice::WriteOnly);
    // The same key goes into the file passed with --api-key-file and into the requests' bearer
    // token; the two must match.
    keyFile.write(setup.key.toUtf8());
    keyFile.close();

    // Chosen before the start because the endpoint URL and the --port argument must carry the same
    // number.
    const int port = olvarin::engineFiles::freeLoopbackPort();
    setup.endpoint = QUrl(QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(port));
    setup.server.setProgram(server);
    setup.server.setArguments({"--host", "127.0.0.1", "--port", QString::number(port), "--alias", "bench",
                               "--api-key-file", root + "/key"});
    setup.server.start();
    if (!setup.server.waitForStarted())
        return false;
    // Each wait ends early when output arrives. A silent server is given up after 200 waits of 50
    // ms, about 10 seconds.
    for (int i = 0; i < 200; ++i) {
        setup.server.waitForReadyRead(50);
        if (setup.server.readAllStandardOutput().contains("listening"))
            return true;
    }
    return false;
}

// Takes the flag by reference because a callback run from processEvents() changes it in the
// caller. There is no overall timeout: the loop ends only when the flag turns true.
void runUntil(const bool& done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// The same request, built once up front: only the HTTP exchange remains.
void RawRoundTrip(benchmark::State& state)
{
    Setup& setup = *g_setup;
    QFile file(setup.recording);
    file.open(QIODevice::ReadOnly);
    // Reading and encoding happen here, ahead of the loop, so they do not count towards the round
    // trip.
    const QByteArray body = olvarin::SpeechClient::requestBody(file.readAll(), "bench", std::nullopt);
    QNetworkRequest request(setup.endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + setup.key.toUtf8());
    for (auto _ : state) {
        QNetworkReply* reply = setup.session->post(request, body);
        bool done = false;
        // Connected before events are processed again, so the finished signal cannot arrive
        // unseen. The lambda writes to this iteration's flag, which stays alive because runUntil()
        // returns only after it is set.
        QObject::connect(reply, &QNetworkReply::finished, [&] { done = true; });
        runUntil(done);
        benchmark::DoNotOptimize(reply->readAll());
        reply->deleteLater();
    }
    state.counters["bodyBytes"] = double(body.size());
}

// The whole client: read, encode, send, parse.
void Transcribe(benchmark::State& state)
{
    Setup& setup = *g_setup;
    for (auto _ : state) {
        bool done = false;
        QString text;
        auto task = [&]() -> QCoro::Task<void> {
            auto request =
                olvarin::SpeechClient::transcribe(setup.recording, setup.endpoint, "bench", setup.key,
                                                  std::nullopt, *setup.session, setup.clock);
            text = co_await std::move(request);
            done = true;
        }();
        runUntil(done);
        // The control file sets a non-empty transcript, so empty text is reported as an error
        // instead of passing as a fast run.
        if (text.isEmpty())
            state.SkipWithError("no transcript");
    }
}

// The client's own work without the network, for reference.
void EncodeAndParse(benchmark::State& state)
{
    // A chat-completion answer with the control file's sentence behind a language prefix and a
    // tag, so parse() has both the JSON and the prefix to deal with.
    const QByteArray answer =
        R"({"choices":[{"index":0,"message":{"role":"assistant","content":"language English<asr_text>A long dictation, transcribed."}}]})";
    for (auto _ : state) {
        // Opened and read again in each iteration, so the file read is part of the measured time.
        QFile file(g_setup->recording);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(olvarin::SpeechClient::requestBody(file.readAll(), "bench", std::nullopt));
        benchmark::DoNotOptimize(olvarin::SpeechClient::parse(answer));
    }
}

// Wall-clock time is needed because waiting for the server uses hardly any CPU time in this
// process. The two-second minimum gathers repeated round trips even when one is slow.
BENCHMARK(RawRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Transcribe)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(EncodeAndParse)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Comes first because the network session and the process rely on a Qt application object, and
    // so that it is destroyed after Setup.
    QCoreApplication application(argc, argv);
    Setup setup;
    setup.recording = writeRecording(setup.folder.filePath("recording.wav"));
    setup.session = olvarin::SpeechClient::localSession();
    if (!startServer(setup)) {
        std::fprintf(stderr, "the stand-in server did not start\n");
        return 1;
    }
    g_setup = &setup;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Killing only requests the end; waiting makes sure the process is gone before Setup removes
    // its folder.
    setup.server.kill();
    setup.server.waitForFinished();
    return 0;
}
