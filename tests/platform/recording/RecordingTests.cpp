#include "platform/audio/WavFormat.h"
#include "platform/recording/QtAudioRecorder.h"
#include "platform/recording/WavRecording.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <fcntl.h>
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
    const QByteArray header = wavHeader(32000);
    ASSERT_EQ(header.size(), 44);
    const auto parsed = parsePcmWav(header + QByteArray(32000, '\0'));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->sampleRate, 16000);
    EXPECT_EQ(parsed->channels, 1);
    EXPECT_EQ(parsed->bitsPerSample, 16);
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
        const int started = QProcess::execute(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
             QStringLiteral("--load=module-native-protocol-unix"),
             QStringLiteral(
                 "--load=module-pipe-source source_name=mic file=%1 format=s16le rate=16000 channels=1")
                 .arg(fifo)});
        ASSERT_EQ(started, 0);
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (QProcess::execute(QStringLiteral("pactl"),
                                  {QStringLiteral("set-default-source"), QStringLiteral("mic")}) == 0)
                return;
            QThread::msleep(100);
        }
        FAIL() << "the sound server did not offer the pipe source";
    }

    void TearDown() override
    {
        stopFeeding = true;
        if (feeder.joinable())
            feeder.join();
        QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
    }

    // Writes a loud 440 Hz tone in real time, 100 ms at a time.
    void feedTone()
    {
        feeder = std::thread([this] {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
            if (fd < 0)
                return;
            std::vector<qint16> block(1600);
            qint64 n = 0;
            while (!stopFeeding) {
                for (auto& sample : block)
                    sample = qint16(16000 * std::sin(2 * M_PI * 440 * double(n++) / 16000));
                if (::write(fd, block.data(), block.size() * 2) < 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ::close(fd);
        });
    }

    QString fifo;
    std::thread feeder;
    std::atomic<bool> stopFeeding{false};
};

TEST_F(PipeMicrophone, RecordsTheInputIntoACompleteWavFileWithItsLevel)
{
    QtMicrophoneAccess access;
    EXPECT_TRUE(access.isAuthorized());

    const QString path = test::processRoot() + QStringLiteral("/take.wav");
    QtAudioRecorderFactory factory;
    auto created = factory.create(path);
    ASSERT_EQ(created.index(), 0u) << std::get<1>(created).toStdString();
    auto recorder = std::move(std::get<0>(created));
    ASSERT_TRUE(recorder->record());
    feedTone();
    QThread::msleep(900);
    recorder->updateMeters();
    const double power = recorder->averagePower();
    const double seconds = recorder->currentTime();
    std::thread([&] { recorder->stop(); }).join();

    EXPECT_GT(power, -20.0);
    EXPECT_GT(seconds, 0.3);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto wav = parsePcmWav(bytes);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->sampleRate, 16000);
    EXPECT_EQ(wav->samples.size(), bytes.size() - 44) << "the header counts every byte written";
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}
