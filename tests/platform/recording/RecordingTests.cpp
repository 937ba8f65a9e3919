/*
 * Exercises level metering, WAV headers, recording, device tracking and taps, mostly against a
 * PulseAudio daemon started for each fixture test. A feeder thread writes a sine into a FIFO, the
 * server's pipe source offers it as the default input, and a recorder or tap receives it through
 * the shared connection. Devices and the server are changed from outside with pactl and signals,
 * and the effects are polled for because they arrive asynchronously. The server has to be up
 * before feedTone is called, since the pipe source creates the FIFO that the feeder opens.
 */
#include "platform/audio/WavFormat.h"
#include "platform/recording/PulseAudioInputs.h"
#include "platform/recording/PulseAudioRecorder.h"
#include "platform/recording/WavRecording.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace olvarin;

TEST(PowerMeter, AveragePowerInDecibelsOfFullScale)
{
    struct Case {
        std::vector<qint16> samples;
        double expected;
    };
    // Power is the mean square relative to full scale: ±16384 is half of 32768, so 20·log10(0.5) =
    // -6.02, and ±1 gives 20·log10(1 / 32768) = -90.31. Silence has no finite logarithm, so it and
    // an empty feed read as silentPower.
    const Case cases[] = {
        {{}, silentPower},        {{0, 0, 0}, silentPower}, {{32767, -32768}, 0.0},
        {{16384, -16384}, -6.02}, {{1, -1}, -90.31},
    };
    for (const Case& c : cases) {
        PowerMeter meter;
        meter.feed(c.samples.data(), qsizetype(c.samples.size()));
        EXPECT_NEAR(meter.takeAveragePower(), c.expected, 0.01);
        EXPECT_EQ(meter.takeAveragePower(), silentPower) << "a reading starts afresh";
    }
}

TEST(WavRecording, HeaderDescribesSixteenKilohertzMonoPcm)
{
    // The argument is the size of the sample data in bytes: 32000 is one second, 16000 samples of
    // two bytes.
    const QByteArray header = wavHeader(32000);
    ASSERT_EQ(header.size(), 44);
    const auto parsed = parsePcmWav(header + QByteArray(32000, '\0'));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->sampleRate, 16000);
    EXPECT_EQ(parsed->channels, 1);
    EXPECT_EQ(parsed->bitsPerSample, 16);
    // Offset 28 holds the byte rate, 16000 samples × 1 channel × 2 bytes = 32000. It equals the
    // data size here only because the clip lasts one second.
    EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 28), 32000u);
}

// A private sound server whose default input is a pipe the test writes to.
class PipeMicrophone : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            GTEST_FAIL() << "pulseaudio is not installed (scripts/setup installs it)";
        fifo = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/mic.fifo");
        // The feeder may still write when the server has gone.
        std::signal(SIGPIPE, SIG_IGN);
        startServer();
        // A fatal assertion inside a helper returns only from that helper, so its caller has to
        // check before going on.
        if (HasFatalFailure())
            return;
        connection = std::make_unique<PulseAudioConnection>();
    }

    // The recorder is destroyed before the connection its factory was given, and the server is
    // killed last, while nothing of the test still uses it.
    void TearDown() override
    {
        stopFeeding();
        recorder.reset();
        connection.reset();
        QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
    }

    // The -n option skips the default startup script, so the server has just the modules loaded
    // here, and the negative idle time keeps it running while no client is connected.
    void startServer()
    {
        const int started = QProcess::execute(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
             QStringLiteral("--load=module-native-protocol-unix"),
             QStringLiteral(
                 "--load=module-pipe-source source_name=mic file=%1 format=s16le rate=16000 channels=1")
                 .arg(fifo)});
        ASSERT_EQ(started, 0);
        // Setting the default source doubles as the readiness check: it fails until the server
        // answers and the source exists. Fifty tries 100 ms apart allow about five seconds.
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}))
                return;
            QThread::msleep(100);
        }
        FAIL() << "the sound server did not offer the pipe source";
    }

    // QProcess::execute returns a negative value when the program cannot be started or crashes, so
    // that counts as failure too.
    static bool pactl(const QStringList& arguments)
    {
        return QProcess::execute(QStringLiteral("pactl"), arguments) == 0;
    }

    // Writes a 440 Hz tone of the given amplitude in real time, 10 ms at a
    // time; the amplitude can change while it runs.
    void feedTone(int amplitude)
    {
        // The parameter hides the member of the same name; the feeder reads the atomic member,
        // which has to be set before the thread starts.
        this->amplitude = amplitude;
        feeding = true;
        feeder = std::thread([this] {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
            if (fd < 0)
                return;
            // 160 samples at 16000 a second are 10 ms, the same step by which the deadline below
            // advances.
            std::vector<qint16> block(160);
            // The count runs on across blocks, so the sine has no phase jump at a block's edge
            // that would add false zero crossings.
            qint64 n = 0;
            auto next = std::chrono::steady_clock::now();
            while (feeding) {
                for (auto& sample : block)
                    sample = qint16(this->amplitude * std::sin(2 * M_PI * 440 * double(n++) / 16000));
                // With SIGPIPE ignored, a reader that has gone shows up as a failed write, which
                // ends the thread.
                if (::write(fd, block.data(), block.size() * 2) < 0)
                    break;
                // Deadlines are absolute, so the time spent computing and writing a block does not
                // add up to a slower rate.
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
            ::close(fd);
        });
    }

    // May be called when nothing is being fed, which lets TearDown follow a test that already
    // stopped. It has to run before another feedTone, because assigning to a std::thread that is
    // still joinable terminates the program.
    void stopFeeding()
    {
        feeding = false;
        if (feeder.joinable())
            feeder.join();
    }

    void startRecording(const QString& path)
    {
        PulseAudioRecorderFactory factory(*connection);
        auto created = factory.create(path);
        // The result is a variant, with the recorder at index 0 and an error text at index 1. The
        // message is evaluated only when the assertion fails, so the text is not asked for while a
        // recorder is held.
        ASSERT_EQ(created.index(), 0u) << std::get<1>(created).toStdString();
        recorder = std::move(std::get<0>(created));
        ASSERT_TRUE(recorder->record());
    }

    // The file parsed, with its header checked against what it holds.
    static std::optional<PcmWav> completeWav(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        auto wav = parsePcmWav(bytes);
        // The samples must fill everything behind the 44-byte header, and the size at offset 4
        // counts all but the first 8 bytes. A file of 32044 bytes thus needs 32000 sample bytes
        // and the value 32036.
        if (!wav || wav->sampleRate != 16000 || wav->channels != 1 || wav->bitsPerSample != 16 ||
            wav->samples.size() != bytes.size() - 44 ||
            qFromLittleEndian<quint32>(bytes.constData() + 4) != quint32(bytes.size() - 8))
            return std::nullopt;
        return wav;
    }

    // Polls about every 10 ms for some three seconds. It sleeps without running the Qt event loop,
    // so conditions that depend on queued signals use QTest::qWaitFor instead. The condition is
    // evaluated once more after it held, and that last answer counts.
    static bool waitFor(const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 300 && !done(); ++attempt)
            QThread::msleep(10);
        return done();
    }

    QString fifo;
    std::unique_ptr<PulseAudioConnection> connection;
    std::unique_ptr<AudioRecorder> recorder;
    std::thread feeder;
    // Shared between the test thread and the feeder: clearing it lets the feeder leave its loop
    // after the current block.
    std::atomic<bool> feeding{false};
    // Read for each sample, so a new value changes the running tone without a restart.
    std::atomic<int> amplitude{0};
};

TEST_F(PipeMicrophone, RecordsTheFedToneIntoACompleteWavFileAndMetersItsLevel)
{
    PulseMicrophoneAccess access(*connection);
    EXPECT_TRUE(access.requestAccess());
    EXPECT_TRUE(access.isAuthorized());

    const QString path = test::processRoot() + QStringLiteral("/take.wav");
    startRecording(path);
    if (HasFatalFailure())
        return;
    feedTone(16000);
    // Waiting past 0.6 seconds keeps the slice examined below, samples 1600 to 3200 or 0.1 to 0.2
    // seconds, ahead of the change to the quiet tone.
    ASSERT_TRUE(waitFor([&] { return recorder->currentTime() > 0.6; }));
    recorder->updateMeters();
    const double loud = recorder->averagePower();
    amplitude = 160;
    // Loud audio already buffered on its way through the server still arrives after the change.
    // This pause lets it flow into a reading that is thrown away, so the next one covers the quiet
    // tone alone.
    QThread::msleep(300);
    recorder->updateMeters(); // the reading that still holds the loud tail
    QThread::msleep(200);
    recorder->updateMeters();
    const double quiet = recorder->averagePower();
    // The recording is stopped from a different thread than the one that started it; the join
    // ensures that stop has returned before the results are read.
    std::thread([&] { recorder->stop(); }).join();

    // A sine of amplitude A has the power 20·log10(A / 32768 / √2).
    EXPECT_NEAR(loud, -9.2, 1.5);
    // 16000 / 32768 / √2 is 0.345, which gives -9.2; an amplitude of 160 is a hundredth of that,
    // 40 dB lower, hence -49.2. The quiet reading gets the wider tolerance.
    EXPECT_NEAR(quiet, -49.2, 3.0);
    EXPECT_FALSE(recorder->inputLost());
    const auto wav = completeWav(path);
    ASSERT_TRUE(wav) << "the header describes 16 kHz mono 16-bit audio and counts every byte";
    // The file's bytes are little-endian, so reading them in place as qint16 relies on a
    // little-endian host.
    const auto* samples = reinterpret_cast<const qint16*>(wav->samples.constData());
    const qsizetype count = wav->samples.size() / 2;
    EXPECT_NEAR(double(count) / 16000, recorder->currentTime(), 0.001);
    // A tenth of a second of the loud part: peaks at the fed amplitude and
    // 880 sign changes a second.
    const qsizetype from = 1600;
    const qsizetype to = from + 1600;
    ASSERT_LT(to, count);
    int crossings = 0;
    int peak = 0;
    for (qsizetype i = from + 1; i < to; ++i) {
        // Adds one for each step between negative and non-negative. A sine does that twice a
        // period, so 440 Hz over 0.1 seconds gives 440 × 2 × 0.1 = 88.
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    EXPECT_NEAR(crossings, 88, 2);
    EXPECT_NEAR(peak, 16000, 100);
    // The mask looks at the read bits for group and others, both of which must be clear.
    EXPECT_EQ(QFile(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(PipeMicrophone, AnInputLostWhileRecordingEndsTheFileCompleteAndAServerBackIsFoundAgain)
{
    struct Case {
        const char* loss;
        std::function<void()> cause;
    };
    // The two losses arrive differently: stopping the server breaks the whole connection, while
    // unloading the module ends the stream and leaves the connection up.
    const Case cases[] = {
        {"server stopped",
         [] { QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")}); }},
        {"source removed",
         [] {
             pactl({QStringLiteral("unload-module"), QStringLiteral("module-pipe-source")});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loss);
        const QString path = test::processRoot() + QStringLiteral("/lost.wav");
        startRecording(path);
        if (HasFatalFailure())
            return;
        feedTone(16000);
        ASSERT_TRUE(waitFor([&] { return recorder->currentTime() > 0.2; }));
        c.cause();
        EXPECT_TRUE(waitFor([&] { return recorder->inputLost(); }));
        const double seconds = recorder->currentTime();
        QThread::msleep(100);
        EXPECT_EQ(recorder->currentTime(), seconds) << "nothing is written after the loss";
        const auto wav = completeWav(path);
        ASSERT_TRUE(wav) << "the file is complete up to the loss";
        // One second is 32000 bytes, so the file's length has to match the reported time to within
        // a millisecond, or 32 bytes.
        EXPECT_NEAR(double(wav->samples.size()) / 32000, seconds, 0.001);
        recorder->stop();
        recorder.reset();
        stopFeeding();

        // The next start finds the server (or the source) that came back.
        QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
        // The kill above matters when only the source was removed, as that server still runs. In
        // the other case its failure is ignored.
        startServer();
        if (HasFatalFailure())
            return;
        // The connection is the same object as before the loss, so it has to reach the new server
        // without being recreated.
        EXPECT_TRUE(PulseMicrophoneAccess(*connection).requestAccess());
        startRecording(test::processRoot() + QStringLiteral("/again.wav"));
        if (HasFatalFailure())
            return;
        feedTone(16000);
        EXPECT_TRUE(waitFor([&] { return recorder->currentTime() > 0.1; }));
        recorder.reset();
        stopFeeding();
    }
}

TEST_F(PipeMicrophone, WithoutAnInputNothingIsGrantedAndNoRecordingStarts)
{
    struct Case {
        const char* situation;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no source",
         [] {
             pactl({QStringLiteral("unload-module"), QStringLiteral("module-pipe-source")});
         }},
        {"no server", [] { QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        c.arrange();
        PulseMicrophoneAccess access(*connection);
        // The loss reaches the connection some time after the command returns, so access is
        // requested again until it is refused.
        EXPECT_TRUE(waitFor([&] { return !access.requestAccess(); }));
        EXPECT_FALSE(access.isAuthorized());
        const QString path = test::processRoot() + QStringLiteral("/none.wav");
        PulseAudioRecorderFactory factory(*connection);
        auto created = factory.create(path);
        // Either outcome is accepted: the factory refuses with a message, or it hands out a
        // recorder whose record() fails. Neither may leave a file.
        if (created.index() == 0)
            EXPECT_FALSE(std::get<0>(created)->record());
        else
            EXPECT_EQ(std::get<1>(created), "No microphone was found. Connect one and try again.");
        EXPECT_FALSE(QFile::exists(path)) << "a recording that never started leaves no file";
        QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
        startServer();
        if (HasFatalFailure())
            return;
    }
}

namespace {

// The source outputs (recording streams) the server holds, one line each.
QStringList sourceOutputs()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")});
    pactl.waitForFinished();
    // Dropping empty parts removes the piece behind the final newline, so a server without streams
    // gives an empty list and not one blank entry.
    return QString::fromUtf8(pactl.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// What the onboarding's meter follows: the server's own events tell of an
// input plugged in and made the default, unplugged again, and the last one
// gone, while the application only waits on its event loop.
TEST_F(PipeMicrophone, InputsFollowTheServersDevicesAndItsDefault)
{
    PulseAudioInputs inputs(*connection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputs.available(); }, 5000));
    const QString pipe = inputs.defaultName();
    EXPECT_FALSE(pipe.isEmpty());
    // Attached once an input is known, so that the changes made below are what it counts.
    QSignalSpy devices(&inputs, &AudioInputs::devicesChanged);

    // Started directly because load-module prints the new module's index. Unloading by that index
    // later removes just the headset; unloading by name would take the fixture's own pipe source
    // as well.
    QProcess load;
    load.start(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                                         QStringLiteral("source_name=headset"),
                                         QStringLiteral("file=") + fifo + QStringLiteral(".headset"),
                                         QStringLiteral("source_properties=device.description=USB-Headset")});
    ASSERT_TRUE(load.waitForFinished());
    const QString headsetModule = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(headsetModule.isEmpty()) << load.readAllStandardError().toStdString();
    ASSERT_TRUE(pactl({QStringLiteral("set-default-source"), QStringLiteral("headset")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return inputs.defaultName() == QStringLiteral("USB-Headset"); }, 5000));
    EXPECT_FALSE(devices.isEmpty());

    devices.clear();
    ASSERT_TRUE(pactl({QStringLiteral("unload-module"), headsetModule}));
    // With its default gone, the server falls back to the remaining source, whose name was saved
    // at the start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inputs.defaultName() == pipe; }, 5000))
        << "the default is " << inputs.defaultName().toStdString();
    EXPECT_TRUE(inputs.available());
    EXPECT_FALSE(devices.isEmpty());

    devices.clear();
    ASSERT_TRUE(pactl({QStringLiteral("unload-module"), QStringLiteral("module-pipe-source")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !inputs.available(); }, 5000)) << "the last input went";
    EXPECT_TRUE(inputs.defaultName().isEmpty());
    EXPECT_FALSE(devices.isEmpty());

    // A server that went away and came back is found by the next look.
    QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
    startServer();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            inputs.refresh();
            return inputs.available();
        },
        5000));
}

// A tap hands over the fed samples as floats, and once it is closed the
// server holds no stream of it and it is never called again, also when it
// is closed a moment after it was opened, over and over.
TEST_F(PipeMicrophone, ATapDeliversTheInputAndClosesAtOnce)
{
    PulseAudioInputs inputs(*connection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputs.available(); }, 5000));
    feedTone(16000);
    // The callback runs while waitFor merely sleeps on this thread, so it comes from another one;
    // both values it writes are therefore atomic.
    std::atomic<float> peak{0};
    std::atomic<int> calls{0};
    auto tap = inputs.tap([&](std::span<const float> samples) {
        ++calls;
        for (const float sample : samples)
            peak = std::max(peak.load(), std::abs(sample));
    });
    ASSERT_TRUE(tap);
    // Floats use 1.0 as full scale: 16000 / 32768 = 0.488, which lies between the two bounds.
    EXPECT_TRUE(waitFor([&] { return peak > 0.45f; })) << "peak " << peak.load();
    EXPECT_LT(peak, 0.55f);
    EXPECT_EQ(sourceOutputs().size(), 1);
    tap.reset();
    // Taken after reset has returned, from when the count must stand still. The callback refers to
    // local variables, so a later call could outlive what it writes to.
    const int after = calls;
    QThread::msleep(200);
    EXPECT_EQ(calls, after);
    EXPECT_TRUE(waitFor([] { return sourceOutputs().isEmpty(); }));

    for (int round = 0; round < 30; ++round) {
        auto quick = inputs.tap([&](std::span<const float>) { ++calls; });
        ASSERT_TRUE(quick);
        // The delay cycles through 0, 20, 40, 60 and 80 ms, so that closing meets the stream at
        // different stages of its setup. The tap is destroyed at the end of each round.
        QThread::msleep(round % 5 * 20);
    }
    EXPECT_TRUE(waitFor([] { return sourceOutputs().isEmpty(); }));
}

// A busy server (here: stopped) is still making the stream of a tap that
// the user already left, or of a dictation whose start it let time out:
// the stream, once made, is closed too instead of recording for nobody.
class StalledServer : public PipeMicrophone {
protected:
    // SIGSTOP freezes the server but leaves its socket open, so requests wait unanswered instead
    // of failing as they would with a dead server.
    void stall()
    {
        QFile pidFile(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/pid"));
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        server = pid_t(pidFile.readAll().trimmed().toLongLong());
        // Unreadable text converts to 0, and kill() with 0 would stop the test's own process
        // group.
        ASSERT_GT(server, 0);
        ASSERT_EQ(::kill(server, SIGSTOP), 0);
    }

    // Has to follow every stall before the test ends, because a stopped process does not act on
    // the termination request in TearDown until it is continued.
    void resume() { ASSERT_EQ(::kill(server, SIGCONT), 0); }

    // A later tap's first samples come after the server answered every
    // earlier request on the same connection; once it is closed, nothing
    // records.
    void expectNoRecordingLeft(PulseAudioInputs& inputs)
    {
        std::atomic<int> calls{0};
        auto later = inputs.tap([&](std::span<const float>) { ++calls; });
        ASSERT_TRUE(later);
        ASSERT_TRUE(waitFor([&] { return calls > 0; }));
        later.reset();
        EXPECT_TRUE(waitFor([] { return sourceOutputs().isEmpty(); }))
            << sourceOutputs().join(u'\n').toStdString();
    }

    pid_t server = 0;
};

TEST_F(StalledServer, ATapClosedBeforeItsStreamIsMadeLeavesNoRecording)
{
    PulseAudioInputs inputs(*connection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputs.available(); }, 5000));
    feedTone(16000);
    stall();
    // A tap is handed out although the server cannot answer, so its stream does not exist yet when
    // it is reset.
    auto left = inputs.tap([](std::span<const float>) {});
    ASSERT_TRUE(left);
    left.reset();
    resume();
    expectNoRecordingLeft(inputs);
}

TEST_F(StalledServer, ADictationWhoseStartTimedOutLeavesNoRecording)
{
    PulseAudioInputs inputs(*connection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputs.available(); }, 5000));
    feedTone(16000);
    PulseAudioRecorderFactory factory(*connection);
    auto created = factory.create(test::processRoot() + QStringLiteral("/stalled.wav"));
    ASSERT_EQ(created.index(), 0u);
    stall();
    // While the server is stopped, record() gives up and returns false. The recorder stays alive
    // in created until the test ends, so the late stream has to be closed without help from its
    // destructor.
    EXPECT_FALSE(std::get<0>(created)->record());
    resume();
    expectNoRecordingLeft(inputs);
}
