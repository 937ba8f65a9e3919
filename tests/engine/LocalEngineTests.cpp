#include "StandIn.h"

#include "core/AppPaths.h"
#include "engine/EngineFiles.h"
#include "engine/EngineMessages.h"
#include "engine/LocalEngine.h"
#include "platform/processes/LinuxProcessProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;
using Status = LocalEngine::Status;

namespace {

class LocalEngineTest : public ::testing::Test {
protected:
    LocalEngineTest() : runtime("runtime") {}

    // Stops a server that a test left running, including after a failed assertion. The pointer is
    // null if the test made no engine or destroyed it.
    void TearDown() override
    {
        if (m_engine)
            m_engine->shutdown();
    }

    // The options count only on the call that creates the engine; later calls return the existing
    // one and ignore them. A test that needs a fixed port or another root must therefore call this
    // before start().
    LocalEngine& engine(LocalEngine::Options options = {})
    {
        if (!m_engine) {
            if (!options.root)
                options.root = runtime.root();
            // Replaces whatever installation the caller passed, so the lookup of engine files
            // starts from a folder under the test's control.
            options.installation = Installation{std::nullopt, processRoot() + "/nowhere/bin"};
            m_engine = std::make_unique<LocalEngine>(clock, processes, options);
        }
        return *m_engine;
    }

    // Runs a whole start, the readiness wait included.
    void start()
    {
        Outcome outcome;
        auto task = track(engine().start(), outcome);
        // Finished covers failure too, so tests of failing starts use this helper as well and
        // check the status afterwards. A failed ASSERT leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(runUntil(clock, [&] { return outcome.finished; }));
    }

    Outcome transcribe(CancellationToken token = {})
    {
        Outcome outcome;
        auto task = track(engine().transcribe(writeRecording("take.wav", 0.5), std::nullopt, token), outcome);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. This waits in real time and leaves the fake clock alone.
        EXPECT_TRUE(waitUntil([&] { return outcome.finished; }));
        return outcome;
    }

    QString temporary() const { return *engineFiles::temporaryFolder(); }
    QString marker(qint64 pid) const { return temporary() + "/" + engineFiles::markerFileName(qint32(pid)); }
    // Counts the probes recorded since the test began, across server restarts, so tests that start
    // more than once compare against an earlier count.
    int probes() const { return runtime.requests("/v1/models").size(); }
    // Valid only while the engine holds a server. Shutdown and failed starts clear the id, so read
    // it before calling shutdown().
    qint64 serverPid() const { return *m_engine->serverProcessId(); }

    FakeClock clock;
    platform::LinuxProcessProbe processes;
    StandInRuntime runtime;
    // Declared last so that it is destroyed first: the engine is built on the clock and the
    // process probe above.
    std::unique_ptr<LocalEngine> m_engine;
};

TEST_F(LocalEngineTest, LaunchesTheServerWithItsArgumentsAndAOneTimeKey)
{
    qputenv("GROQ_API_KEY", "a-secret-of-the-formatter");
    // The server would take this as a second key, or instead of ours.
    qputenv("LLAMA_API_KEY", "a-key-of-the-users");
    // Settings of the user's for the server must not reach it: these two
    // would keep it from ever answering as ready.
    qputenv("LLAMA_ARG_ALIAS", "another-name");
    qputenv("LLAMA_ARG_API_PREFIX", "/elsewhere");
    // A descriptor of ours that is not closed on exec must not reach the server either.
    const int stray = ::open("/dev/null", O_RDONLY);
    start();
    ::close(stray);
    // Cleared before the first assertion in this test body, since a failed ASSERT would return
    // early and leave the variables set for later tests.
    qunsetenv("GROQ_API_KEY");
    qunsetenv("LLAMA_API_KEY");
    qunsetenv("LLAMA_ARG_ALIAS");
    qunsetenv("LLAMA_ARG_API_PREFIX");
    ASSERT_EQ(engine().state(), LocalEngine::State::ready());

    const QList<QJsonObject> starts = runtime.events("start");
    ASSERT_EQ(starts.size(), 1);
    const QJsonObject launched = starts[0];
    const QStringList arguments = launched["arguments"].toVariant().toStringList();
    ASSERT_EQ(arguments.size(), 16);
    const QString port = QString::number(engine().baseUrl()->port());
    // The path is random, so it is taken from the arguments and matched against a pattern further
    // down. The size check above makes this index valid.
    const QString keyFile = arguments[7];
    const QStringList expected{"--host",
                               "127.0.0.1",
                               "--port",
                               port,
                               "--alias",
                               "olvarin-qir-0.6b-q8",
                               "--api-key-file",
                               keyFile,
                               "-m",
                               runtime.root() + "/qir/Qir-0.6B-Q8_0.gguf",
                               "--mmproj",
                               runtime.root() + "/qir/mmproj-Qir-0.6B-Q8_0.gguf",
                               "-c",
                               "4096",
                               "--parallel",
                               "1"};
    EXPECT_EQ(arguments, expected);
    EXPECT_EQ(engine().baseUrl()->toString(), "http://127.0.0.1:" + port);

    // The key: two upper-case UUIDs, in a file of its own readable only by us
    // and gone once the start has returned.
    const QString key = launched["key"].toString();
    // Two UUIDs of 36 characters each, hyphens included and with nothing between them.
    EXPECT_EQ(key.size(), 72);
    const QString uuid = "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}";
    EXPECT_TRUE(QRegularExpression("^" + uuid + uuid + "$").match(key).hasMatch()) << key.toStdString();
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(temporary()) + "/olvarin-engine-" + uuid +
                                   "\\.key$")
                    .match(keyFile)
                    .hasMatch())
        << keyFile.toStdString();
    // The server noted the mode while it was starting; by now the file is gone and can't be
    // inspected.
    EXPECT_EQ(launched["keyFileMode"].toString(), "600");
    EXPECT_FALSE(QFileInfo::exists(keyFile));
    for (const QJsonObject& probe : runtime.requests("/v1/models"))
        EXPECT_EQ(probe["authorization"].toString(), "Bearer " + key);

    // Empty even though the stray descriptor was open during the whole launch.
    EXPECT_EQ(launched["descriptors"].toArray(), QJsonArray());
    EXPECT_FALSE(launched["groqKeyPresent"].toBool());
    EXPECT_FALSE(launched["llamaKeyPresent"].toBool());
    EXPECT_EQ(launched["llamaVariables"].toArray(), QJsonArray());
    const QString configurationHome = launched["configurationHome"].toString();
    // The server gets an empty configuration folder of its own, mode 0700, so the user's
    // configuration files can't change how it behaves either.
    EXPECT_TRUE(configurationHome.startsWith(temporary() + "/")) << configurationHome.toStdString();
    EXPECT_EQ(QDir(configurationHome).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(configurationHome).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(launched["workingFolder"].toString(), QDir::currentPath());
    EXPECT_EQ(launched["pid"].toInteger(), serverPid());

    // An empty marker named by the server's process id.
    QFileInfo markerFile(marker(serverPid()));
    EXPECT_TRUE(markerFile.exists());
    EXPECT_EQ(markerFile.size(), 0);
}

// Covers a refusal, a list lacking our model, an empty list and malformed entries. All of them
// mean "not yet" and must neither fail the start nor count as ready.
TEST_F(LocalEngineTest, ModelListsWithoutTheModelKeepTheWaitGoing)
{
    for (const char* mode : {"never", "withoutModel", "emptyList", "notObjects"}) {
        SCOPED_TRACE(mode);
        runtime.script({{"readiness", mode}});
        Outcome outcome;
        auto task = track(engine().start(), outcome);
        const int before = probes();
        // Several further probes show that the wait goes on after such an answer has been read,
        // not merely that one is still under way.
        ASSERT_TRUE(runUntil(clock, [&] { return probes() >= before + 4; }));
        EXPECT_EQ(engine().status(), Status::starting);
        // The running server picks up the new script, so the same start that was kept waiting now
        // succeeds.
        runtime.script({});
        ASSERT_TRUE(runUntil(clock, [&] { return outcome.finished; }));
        EXPECT_EQ(engine().status(), Status::ready);
        // Without this the next round would find a ready engine and reattach to its server instead
        // of waiting through a new start.
        engine().shutdown();
    }
}

// Two kinds of early failure are passed over: nothing listening for the first 300 ms, then three
// probes answered as unavailable.
TEST_F(LocalEngineTest, AServerThatBindsLateBecomesReady)
{
    runtime.script({{"bindDelayMs", 300}, {"unavailableProbes", 3}});
    start();
    EXPECT_EQ(engine().status(), Status::ready);
}

TEST_F(LocalEngineTest, GivesUpAfterTwoHundredFortyProbes)
{
    runtime.script({{"readiness", "never"}});
    Outcome outcome;
    auto task = track(engine().start(), outcome);
    // Probes find nothing listening until the child is up; once it records
    // one, the rest run at full speed.
    int sleepsBeforeListening = 0;
    // The slower 20 ms pace gives the child real time to come up. At full speed the fake clock
    // could use up many of the 240 probes before the server listens.
    ASSERT_TRUE(runUntil(
        clock, [&] { return probes() > 0; }, 30s, 20ms, &sleepsBeforeListening));
    // Carries the first count into the second wait, so the total covers the whole start.
    int sleeps = sleepsBeforeListening;
    // 240 real requests: a busy machine or a sanitizer build needs a while.
    ASSERT_TRUE(runUntil(
        clock, [&] { return outcome.finished; }, 90s, 2ms, &sleeps));
    EXPECT_TRUE(engine().failureMessage().startsWith(engineMessages::slowLoad() +
                                                     QStringLiteral(" · olvarin-engine.log: stand-in ")))
        << qPrintable(engine().failureMessage());
    // 240 probes, each followed by one half-second sleep; all but the
    // earliest reached the server.
    EXPECT_EQ(sleeps, 240);
    // Leaves room for early probes that found no listener and so were not recorded by the server.
    EXPECT_GT(probes(), 200);
    EXPECT_LE(probes(), 240);
    // The failed start shut the engine down.
    EXPECT_FALSE(engine().baseUrl());
    EXPECT_FALSE(engine().serverProcessId());
    // Taken from the server's own record, because the engine has already dropped the id.
    const qint64 pid = runtime.events("start")[0]["pid"].toInteger();
    EXPECT_FALSE(QFileInfo::exists(marker(pid)));
    EXPECT_TRUE(waitUntil([&] { return !processExists(pid); }));
}

// The engine notices the exit between probes and gives up early instead of spending the remaining
// attempts on a dead server.
TEST_F(LocalEngineTest, AServerThatExitsWhileLoadingFailsAtTheNextProbe)
{
    runtime.script({{"readiness", "never"}, {"exitAfterMs", 300}});
    start();
    // The server's own last words come with the message.
    EXPECT_EQ(engine().state(), LocalEngine::State::failed(
                                    engineMessages::stoppedWhileLoading() +
                                    QStringLiteral(" · olvarin-engine.log: stand-in: exiting as scripted")));
    EXPECT_LT(probes(), 240);
}

TEST_F(LocalEngineTest, ShutdownDuringTheWaitStopsTheServerAndLeavesStarting)
{
    runtime.script({{"readiness", "never"}});
    Outcome outcome;
    auto task = track(engine().start(), outcome);
    ASSERT_TRUE(runUntil(clock, [&] { return probes() >= 3; }));
    const qint64 pid = serverPid();
    engine().shutdown();
    EXPECT_EQ(engine().status(), Status::starting);
    // The marker is gone as soon as shutdown returns, while the process may take a moment longer,
    // hence the wait below.
    EXPECT_FALSE(QFileInfo::exists(marker(pid)));
    EXPECT_TRUE(waitUntil([&] { return !processExists(pid); }));
    ASSERT_TRUE(runUntil(clock, [&] { return outcome.finished; }));
    // Checked again because the interrupted start only finishes now; it must not overwrite the
    // state with ready or failed.
    EXPECT_EQ(engine().status(), Status::starting);
    // The log stays for the user to read.
    EXPECT_TRUE(QFileInfo::exists(temporary() + "/olvarin-engine.log"));
}

// Here the start itself cleans up after the cancellation, without a call to shutdown(). A
// cancelled start is the user's choice, so no failure is shown.
TEST_F(LocalEngineTest, CancellingTheStartShutsTheEngineDownWithoutAFailure)
{
    runtime.script({{"readiness", "never"}});
    CancellationSource source;
    Outcome outcome;
    auto task = track(engine().start(source.token()), outcome);
    ASSERT_TRUE(runUntil(clock, [&] { return probes() >= 2; }));
    const qint64 pid = serverPid();
    source.cancel();
    ASSERT_TRUE(runUntil(clock, [&] { return outcome.finished; }));
    EXPECT_EQ(engine().status(), Status::starting);
    EXPECT_FALSE(engine().baseUrl());
    EXPECT_TRUE(waitUntil([&] { return !processExists(pid); }));
}

TEST_F(LocalEngineTest, ASecondStartWhileOneIsUnderWayReturnsAtOnce)
{
    runtime.script({{"readiness", "never"}});
    Outcome first;
    auto firstTask = track(engine().start(), first);
    ASSERT_TRUE(runUntil(clock, [&] { return probes() >= 1; }));
    Outcome second;
    auto secondTask = track(engine().start(), second);
    // Checked without running the event loop: the second call must complete on the spot and leave
    // the first to carry on.
    EXPECT_TRUE(second.finished);
    EXPECT_FALSE(first.finished);
    runtime.script({});
    ASSERT_TRUE(runUntil(clock, [&] { return first.finished; }));
    EXPECT_EQ(engine().status(), Status::ready);
    EXPECT_EQ(runtime.events("start").size(), 1);
}

// A start on a ready engine passes through starting again but sends a single probe, with the old
// key, to the server already running. Nothing is launched.
TEST_F(LocalEngineTest, StartingAgainWhileReadyReattachesWithoutANewKeyOrPort)
{
    start();
    const qint64 pid = serverPid();
    const QUrl address = *engine().baseUrl();
    const int probesBefore = probes();
    QList<Status> seen;
    const auto watching =
        QObject::connect(&engine(), &LocalEngine::stateChanged, [&] { seen.append(engine().status()); });
    start();
    // The engine outlives the list that the handler writes to, and the shutdown in TearDown may
    // signal again.
    QObject::disconnect(watching);
    EXPECT_EQ(seen, (QList<Status>{Status::starting, Status::ready}));
    EXPECT_EQ(serverPid(), pid);
    EXPECT_EQ(*engine().baseUrl(), address);
    EXPECT_EQ(runtime.events("start").size(), 1);
    const QList<QJsonObject> all = runtime.requests("/v1/models");
    ASSERT_EQ(all.size(), probesBefore + 1);
    EXPECT_EQ(all.last()["authorization"], all.first()["authorization"]);
}

// The server is killed from outside while no request is open, so the engine has to learn of it
// from the process itself. Only the start of the message is compared, since the appended log line
// contains a process id.
TEST_F(LocalEngineTest, TheTerminationWatchReportsAServerThatDies)
{
    start();
    const qint64 pid = serverPid();
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return engine().status() == Status::failed; }));
    EXPECT_TRUE(engine().failureMessage().startsWith(engineMessages::stopped() +
                                                     QStringLiteral(" · olvarin-engine.log: stand-in ")))
        << qPrintable(engine().failureMessage());

    // A retry launches afresh; the sweep removes the dead server's marker.
    EXPECT_TRUE(QFileInfo::exists(marker(pid)));
    start();
    EXPECT_EQ(engine().status(), Status::ready);
    EXPECT_NE(serverPid(), pid);
    EXPECT_FALSE(QFileInfo::exists(marker(pid)));
    EXPECT_EQ(runtime.events("start").size(), 2);
}

// The exit reaches the engine after shutdown() has returned, so it must be recognised as intended
// and not reported like the crash in the test above.
TEST_F(LocalEngineTest, AServerStoppedByShutdownIsNoFailure)
{
    start();
    const qint64 pid = serverPid();
    engine().shutdown();
    EXPECT_TRUE(waitUntil([&] { return !processExists(pid); }));
    // Time for the engine to take the exit for a failure, which it must not.
    QTest::qWait(50);
    EXPECT_EQ(engine().status(), Status::starting);
}

TEST_F(LocalEngineTest, ShutdownDoesNotWaitForAServerThatIgnoresTerminate)
{
    runtime.script({{"ignoreSigterm", true}});
    start();
    const qint64 pid = serverPid();
    engine().shutdown();
    // Shutdown has returned while the server still runs: it did not wait.
    EXPECT_TRUE(processExists(pid));
    EXPECT_EQ(engine().status(), Status::starting);
    // The marker goes even though the process is still alive.
    EXPECT_FALSE(QFileInfo::exists(marker(pid)));
    ::kill(pid_t(pid), SIGKILL);
    // The test ends the stubborn server itself and waits, so that none is left for later tests.
    EXPECT_TRUE(waitUntil([&] { return !processExists(pid); }));
}

// Unlike shutdown(), destroying the engine has to see the process off, by force if it ignores
// SIGTERM.
TEST_F(LocalEngineTest, AnEngineGoingAwayLeavesNoServerRunning)
{
    for (const bool ignoresTerminate : {false, true}) {
        SCOPED_TRACE(ignoresTerminate ? "server ignores SIGTERM" : "server exits on SIGTERM");
        runtime.script({{"ignoreSigterm", ignoresTerminate}});
        start();
        const qint64 pid = serverPid();
        engine().shutdown();
        // Static because a Qt message handler is a plain function pointer, so the lambda can't
        // capture a local. It is cleared since it keeps its contents between rounds.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings.append(text); });
        // Also empties the fixture's pointer, so the next round builds a fresh engine.
        m_engine.reset();
        qInstallMessageHandler(previous);
        // Gone and reaped by the time the engine is destroyed, never torn
        // from a process handle that still runs.
        EXPECT_FALSE(processExists(pid));
        // QProcess warns with these words when it is destroyed before its program has ended.
        EXPECT_EQ(warnings.filter(QStringLiteral("still running")), QStringList());
    }
}

TEST_F(LocalEngineTest, TheLogHoldsOnlyTheLatestServersOutput)
{
    start();
    const qint64 first = serverPid();
    engine().shutdown();
    // Once the first server is gone it can't write to the log any more, so its name could only
    // appear if the second launch had kept the old contents.
    EXPECT_TRUE(waitUntil([&] { return !processExists(first); }));
    start();
    const qint64 second = serverPid();
    QFile log(temporary() + "/olvarin-engine.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("stand-in " + QByteArray::number(second) + ": loading model"))
        << text.constData();
    // Standard error lands in the same log as ordinary output.
    EXPECT_TRUE(text.contains("stand-in " + QByteArray::number(second) + ": diagnostics on standard error"));
    EXPECT_FALSE(text.contains("stand-in " + QByteArray::number(first))) << text.constData();
}

TEST_F(LocalEngineTest, UsesTheFixedPortWhenGiven)
{
    const int port = engineFiles::freeLoopbackPort();
    // Must come before start(), which would otherwise create the engine with a port of its own
    // choosing.
    engine({std::nullopt, port});
    start();
    EXPECT_EQ(engine().status(), Status::ready);
    EXPECT_EQ(engine().baseUrl()->port(), port);
    EXPECT_EQ(runtime.events("start")[0]["arguments"].toArray()[3].toString(), QString::number(port));
}

TEST_F(LocalEngineTest, MissingFilesFailWithTheSetupMessage)
{
    // One of the three required files is left out. The engine must refuse before launching
    // anything, so the runtime records no events.
    StandInRuntime incomplete("incomplete", StandInLayout{true, true, false});
    engine({incomplete.root(), std::nullopt});
    start();
    EXPECT_EQ(engine().state(), LocalEngine::State::failed(engineMessages::filesMissing()));
    EXPECT_TRUE(incomplete.events().isEmpty());
    EXPECT_FALSE(engine().runtimeRoot());
}

// The files are present, but mode 0777 lets any user swap them. The message names the folder,
// because telling the user to add files would not help.
TEST_F(LocalEngineTest, ModelFilesOthersCouldReplaceFailAsUnsafeNotMissing)
{
    StandInRuntime exposed("exposed");
    ::chmod(QFile::encodeName(exposed.root() + "/qir").constData(), 0777);
    engine({exposed.root(), std::nullopt});
    start();
    EXPECT_EQ(engine().state(), LocalEngine::State::failed(engineMessages::filesUnsafe(exposed.root())));
    EXPECT_TRUE(exposed.events().isEmpty());
}

TEST_F(LocalEngineTest, AProgramThatTookThePortFirstIsNeverAskedAnything)
{
    StandInRuntime squatterRuntime("squatter");
    const int port = engineFiles::freeLoopbackPort();
    QProcess squatter;
    squatter.setProgram(squatterRuntime.server());
    // The squatter listens on the same port under the same model name, so its answers alone would
    // make it look like our server.
    squatter.setArguments(
        {"--host", "127.0.0.1", "--port", QString::number(port), "--alias", "olvarin-qir-0.6b-q8"});
    squatter.start();
    ASSERT_TRUE(squatter.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return squatter.readAllStandardOutput().contains("listening"); }));

    // The server lives on for a while before it finds the port taken.
    runtime.script({{"bindDelayMs", 1500}});
    engine({std::nullopt, port});
    start();
    EXPECT_EQ(engine().status(), Status::failed);
    EXPECT_TRUE(engine().failureMessage().startsWith(engineMessages::stoppedWhileLoading()))
        << qPrintable(engine().failureMessage());
    // The decisive check: not one request arrived, so the key was not sent. The start fails only
    // once our own server finds the port taken and exits.
    EXPECT_TRUE(squatterRuntime.requests("/v1/models").isEmpty());
    squatter.kill();
    squatter.waitForFinished();
}

TEST_F(LocalEngineTest, NoKeyFileMeansNoServer)
{
    // A temporary folder that others could enter is refused, so no key file
    // can be made there.
    const QString folder = temporary();
    // Fatal on failure, because with the usual permissions the start would go through and the test
    // would show nothing.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    start();
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(engine().state(), LocalEngine::State::failed(engineMessages::cannotPrepare()));
    EXPECT_FALSE(engine().baseUrl());
    EXPECT_TRUE(runtime.events("start").isEmpty());
}

TEST_F(LocalEngineTest, ALaunchFailureCarriesTheSystemsReason)
{
    ::chmod(QFile::encodeName(runtime.server()).constData(), 0644);
    // Without its execute permission the server file is found but can't be run. The reason comes
    // from the system and may vary, so the test only asks that there is one.
    start();
    EXPECT_EQ(engine().status(), Status::failed);
    EXPECT_FALSE(engine().failureMessage().isEmpty());
    EXPECT_FALSE(engine().baseUrl());
    // The key file went with the failed attempt.
    const QStringList keys = QDir(temporary()).entryList({"olvarin-engine-*.key"}, QDir::Files);
    EXPECT_TRUE(keys.isEmpty()) << keys.join(", ").toStdString();
}

TEST_F(LocalEngineTest, TranscribesThroughTheServerWithItsKey)
{
    runtime.script({{"transcript", "မင်္ဂလာပါ Ko Aung"}});
    start();
    const Outcome outcome = transcribe();
    // Burmese and Latin text together show that the answer passes through JSON and UTF-8
    // unchanged.
    EXPECT_EQ(outcome.value, QStringLiteral("မင်္ဂလာပါ Ko Aung"));
    const QList<QJsonObject> requests = runtime.requests("/v1/chat/completions");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0]["authorization"].toString(),
              "Bearer " + runtime.events("start")[0]["key"].toString());
    const QJsonObject body = QJsonDocument::fromJson(runtime.body(requests[0])).object();
    EXPECT_EQ(body["model"].toString(), "olvarin-qir-0.6b-q8");
    EXPECT_EQ(body["messages"].toArray().size(), 1);
}

// Tried before any start and again after a failed one. Both give the same error, and no request
// leaves the engine.
TEST_F(LocalEngineTest, RefusesToTranscribeUnlessReady)
{
    EXPECT_EQ(transcribe().engineError, engineMessages::notReady());
    runtime.script({{"readiness", "never"}, {"exitAfterMs", 100}});
    start();
    ASSERT_EQ(engine().status(), Status::failed);
    EXPECT_EQ(transcribe().engineError, engineMessages::notReady());
    EXPECT_TRUE(runtime.requests("/v1/chat/completions").isEmpty());
}

// The answer holds only an end token and spaces, which leaves no text. That says something about
// the recording, not the server, so the engine must stay usable.
TEST_F(LocalEngineTest, AClientFailureLeavesTheEngineReady)
{
    runtime.script({{"content", " <|im_end|> "}});
    start();
    EXPECT_EQ(transcribe().engineError, engineMessages::noSpeech());
    EXPECT_EQ(engine().status(), Status::ready);
}

TEST_F(LocalEngineTest, AnAnswerAfterShutdownIsACancellation)
{
    runtime.script({{"chatDelayMs", 1000}});
    start();
    Outcome outcome;
    auto task = track(engine().transcribe(writeRecording("take.wav", 0.5)), outcome);
    // Waits until the request has reached the server; shutting down sooner would test a request
    // that was never under way.
    ASSERT_TRUE(waitUntil([&] { return !runtime.requests("/v1/chat/completions").isEmpty(); }));
    engine().shutdown();
    ASSERT_TRUE(waitUntil([&] { return outcome.finished; }));
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.value);
    // Shutdown cuts the connection, but the caller must see a cancellation and not the transport
    // error that this would otherwise look like.
    EXPECT_FALSE(outcome.transportError);
}

TEST_F(LocalEngineTest, AnAnswerAfterARestartIsACancellation)
{
    // Ignoring SIGTERM keeps the first server alive through the shutdown, so its delayed answer
    // can arrive after the second server is ready.
    runtime.script({{"chatDelayMs", 1000}, {"ignoreSigterm", true}});
    start();
    const qint64 first = serverPid();
    Outcome outcome;
    auto task = track(engine().transcribe(writeRecording("take.wav", 0.5)), outcome);
    ASSERT_TRUE(waitUntil([&] { return !runtime.requests("/v1/chat/completions").isEmpty(); }));
    engine().shutdown();
    start();
    ASSERT_EQ(engine().status(), Status::ready);
    // The first server still answers, but its answer belongs to a past life.
    ASSERT_TRUE(waitUntil([&] { return outcome.finished; }));
    // The engine is ready again by now, so checking the status alone would let the old answer
    // through; the request has to be tied to the start it was made under.
    EXPECT_TRUE(outcome.cancelled);
    ::kill(pid_t(first), SIGKILL);
}

// The counterpart to the shutdown tests: nobody asked for this exit, so the request reports a
// transport error and not a cancellation. The engine's own failure may follow a little later,
// hence the wait.
TEST_F(LocalEngineTest, AServerDyingMidRequestFailsTheRequestAndTheEngine)
{
    runtime.script({{"dieDuringRequest", true}});
    start();
    const Outcome outcome = transcribe();
    EXPECT_TRUE(outcome.transportError);
    EXPECT_FALSE(outcome.cancelled);
    ASSERT_TRUE(waitUntil([&] { return engine().status() == Status::failed; }));
    EXPECT_TRUE(engine().failureMessage().startsWith(engineMessages::stopped()))
        << qPrintable(engine().failureMessage());
}

} // namespace

namespace {

// The texts users see (and the translation table keys on), letter for letter.
TEST(EngineMessages, ReadExactlyAsShown)
{
    // The model file names here match those the launch test expects on the command line, so
    // renaming a file means changing both.
    EXPECT_EQ(
        engineMessages::filesMissing(),
        QStringLiteral("Speech engine files are missing. Olvarin looks for a LocalEngine folder in its "
                       "installed resources (share/olvarin), then for a .local folder beside the program "
                       "or in a folder above it, and needs llama/llama-server, qir/Qir-0.6B-Q8_0.gguf and "
                       "qir/mmproj-Qir-0.6B-Q8_0.gguf there. Add them, then retry."));
    // The apostrophes in these texts are typographic. A straight one would make a different string
    // and so miss its entry in the translation table.
    EXPECT_EQ(engineMessages::noPort(),
              QStringLiteral("Couldn’t reserve a local port for the engine. Retry in a moment."));
    EXPECT_EQ(engineMessages::cannotPrepare(),
              QStringLiteral("Couldn’t prepare the local engine. Retry in a moment."));
    EXPECT_EQ(engineMessages::stoppedWhileLoading(),
              QStringLiteral("The speech engine stopped while loading. Check olvarin-engine.log in the app’s "
                             "temporary folder, then retry."));
    EXPECT_EQ(engineMessages::slowLoad(),
              QStringLiteral("The model is taking longer than expected to load. Retry in a moment."));
    EXPECT_EQ(engineMessages::stopped(), QStringLiteral("The speech engine stopped. Retry it in Settings."));
    EXPECT_EQ(engineMessages::notReady(),
              QStringLiteral("The speech engine isn’t ready. Retry it in Settings."));
    EXPECT_EQ(engineMessages::couldNotTranscribe(),
              QStringLiteral("The speech engine couldn’t transcribe this recording. Try again, or retry the "
                             "engine in Settings."));
    EXPECT_EQ(engineMessages::unexpectedResponse(),
              QStringLiteral("The local model returned an unexpected response. Try again."));
    EXPECT_EQ(engineMessages::noSpeech(),
              QStringLiteral("No speech was recognized. Move closer to your microphone and try again."));
}

} // namespace
