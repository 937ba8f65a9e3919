/*
 * Destroys clip and take players while they are still sounding, against a PulseAudio server
 * started for each test. A generated tone goes to the clip player as bytes and to the take player
 * as a file. Each round starts a player, runs the Qt event loop for a little longer than the round
 * before, then drops the last reference to the player.
 */
#include "platform/audio/ClipPlayer.h"
#include "platform/audio/TakePlayer.h"
#include "platform/recording/WavRecording.h"
#include "support/TestEnvironment.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

// A private sound server that plays into a null sink.
class AudioOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            GTEST_FAIL() << "pulseaudio is not installed (scripts/setup installs it)";
        // With -n the server skips its default script, so the two modules named here are the only
        // ones it is told to load. The idle time of -1 keeps it running while no client is
        // connected.
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("pulseaudio"),
                              {QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"),
                               QStringLiteral("-n"), QStringLiteral("--load=module-native-protocol-unix"),
                               QStringLiteral("--load=module-null-sink sink_name=speakers")}),
            0);
        // Retries until the server accepts the command, sleeping for up to five seconds in total
        // (50 times 100 ms).
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (QProcess::execute(QStringLiteral("pactl"),
                                  {QStringLiteral("set-default-sink"), QStringLiteral("speakers")}) == 0)
                return;
            QThread::msleep(100);
        }
        FAIL() << "the sound server did not offer the null sink";
    }

    // Google Test calls this after a failed SetUp too, so the exit code is ignored when there is
    // no server to stop.
    void TearDown() override { QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")}); }

    static void runEventsFor(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// Two seconds of a quiet tone in the recording format.
QByteArray toneWav()
{
    QByteArray samples(RecordingFormat::bytesPerSecond * 2, '\0');
    // Sets the second byte of every four to 8; as 16-bit little-endian samples that alternates
    // 2048 and 0.
    for (qsizetype i = 0; i + 1 < samples.size(); i += 4)
        samples[i + 1] = 0x08;
    return wavHeader(quint32(samples.size())) + samples;
}

} // namespace

// The chime of a stop press may still sound when the application quits: the
// players go while their output is being fed, at varied points of the sound.
TEST_F(AudioOutput, PlayersDestroyedWhilePlayingLeaveQuietly)
{
    const QByteArray wav = toneWav();
    const QString path = test::processRoot() + QStringLiteral("/tone.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size());
    file.close();

    struct Case {
        const char* player;
        std::function<std::function<void()>()> startOne;
    };
    AudioOutputClipPlayerFactory clips;
    AudioOutputTakePlayerFactory takes;
    const Case cases[] = {
        {"clip",
         [&]() -> std::function<void()> {
             std::shared_ptr<ClipPlayer> player = clips.create(wav);
             if (!player)
                 return {};
             // The returned closure holds the only reference left once this lambda ends, so
             // calling it destroys the player. A shared_ptr is used because std::function needs a
             // copyable target.
             player->playFromStart();
             return [player]() mutable { player.reset(); };
         }},
        {"take",
         [&]() -> std::function<void()> {
             auto made = takes.create(path);
             if (made.index() != 0)
                 return {};
             std::shared_ptr<TakePlayer> player = std::move(std::get<0>(made));
             if (!player->play())
                 return {};
             return [player]() mutable { player.reset(); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        for (int round = 0; round < 20; ++round) {
            const auto destroy = c.startOne();
            ASSERT_TRUE(destroy) << "the player did not start";
            // Waits from 20 ms up to 153 ms, well inside the two-second tone, so the player is
            // destroyed before its sound ends.
            runEventsFor(20 + round * 7);
            destroy();
        }
    }
}
