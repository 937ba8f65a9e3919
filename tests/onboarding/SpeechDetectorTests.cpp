/*
 * Follows the way from raw microphone samples to the decision that someone spoke. LevelBlocks cuts
 * uneven reads into full blocks, meterLevel turns a block into a level from 0 to 1, and
 * SpeechDetector compares levels with a noise floor it learns and counts the voiced ones. The
 * detector's tests feed it levels directly. MicrophoneMeter runs over fake inputs, and its levels
 * arrive through the event loop, so a test must process events before it reads one.
 */
#include "onboarding/meter/MicrophoneMeter.h"
#include "onboarding/meter/SpeechDetector.h"
#include "platform/audioinputs/FakeAudioInputs.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace olvarin::onboarding;

namespace {

// A constant signal has the same peak and root mean square, so its dBFS value is exactly the one
// asked for.
std::vector<float> constant(float value, std::size_t count = 2048)
{
    return std::vector<float>(count, value);
}

// 440 Hz at 48000 samples a second, about 109 samples a cycle, so the default count holds nearly
// 19 cycles.
std::vector<float> sine(float amplitude, std::size_t count = 2048)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = amplitude * float(std::sin(2 * std::numbers::pi * 440 * double(i) / 48000));
    return samples;
}

// Turns decibels into an amplitude: -20 gives 0.1.
float decibels(double dBFS)
{
    return float(std::pow(10.0, dBFS / 20));
}

} // namespace

TEST(MeterLevel, FollowsTheDecibelCurve)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
        double level;
    };
    // The curve runs from -52 to -10 dBFS. Its middle, -31, gives 0.5946 and not 0.5, so quiet
    // sound is lifted. An empty block must give 0.
    const Case cases[] = {
        {"silence", constant(0), 0},
        {"no samples", {}, 0},
        {"full-scale sine", sine(1), 1},
        {"-31 dBFS, the middle of the curve", constant(decibels(-31)), 0.5946},
        {"-52 dBFS, the bottom edge", constant(decibels(-52)), 0},
        {"-60 dBFS, below the bottom", constant(decibels(-60)), 0},
        {"-10 dBFS, the top edge", constant(decibels(-10)), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(meterLevel(c.samples), c.level, 1e-3);
    }
}

TEST(SpeechDetector, FirstLevelSetsTheFloorAndThresholdIsClamped)
{
    struct Case {
        const char* name;
        double first;
        double second;
        bool voice;
    };
    // The threshold is 0.22 over a floor of 0 and stops at 0.5 for floors of 0.3 and 0.4. A level
    // has to be above it; an equal one is not voice.
    const Case cases[] = {
        {"threshold clamped to 0.5 above a loud floor", 0.3, 0.55, true},
        {"exactly at the threshold is not voice", 0.3, 0.5, false},
        {"floor 0 gives a threshold of 0.22", 0.0, 0.23, true},
        {"floor 0 and 0.22 is not voice", 0.0, 0.22, false},
        {"floor 0.4 gives the 0.5 cap", 0.4, 0.49, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeechDetector detector;
        // The first level is never voice, however loud, since it becomes the floor.
        EXPECT_FALSE(detector.isVoice(c.first));
        EXPECT_EQ(detector.floor(), c.first);
        EXPECT_EQ(detector.isVoice(c.second), c.voice);
    }
}

TEST(SpeechDetector, QuietLevelsMoveTheFloorVoicedOnesDoNot)
{
    SpeechDetector detector;
    detector.isVoice(0.1);
    detector.isVoice(0.9);
    EXPECT_DOUBLE_EQ(*detector.floor(), 0.1);
    detector.isVoice(0.2);
    // A quiet level moves the floor by 8 percent of the distance: 0.092 + 0.016 = 0.108.
    EXPECT_DOUBLE_EQ(*detector.floor(), 0.92 * 0.1 + 0.08 * 0.2);
}

TEST(SpeechDetector, HeardAfterSixVoicedAmongTheLastTwelve)
{
    SpeechDetector detector;
    EXPECT_FALSE(detector.heard(0.0)) << "the first level only sets the floor";
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(detector.heard(0.9)) << i;
    EXPECT_TRUE(detector.heard(0.9)) << "the sixth voiced level after the first";

    // Quiet levels push the voiced ones out of the window of twelve.
    SpeechDetector fading;
    fading.heard(0.0);
    for (int i = 0; i < 6; ++i)
        fading.heard(0.9);
    // After the sixth quiet level the last twelve are six voiced and six quiet, which is still
    // enough. The seventh pushes out the oldest voiced one.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(fading.heard(0.0)) << i;
    EXPECT_FALSE(fading.heard(0.0)) << "only five voiced levels remain among the last twelve";
}

TEST(LevelBlocks, OneLevelPerFullBlockAcrossUnevenReads)
{
    LevelBlocks blocks(4);
    const std::vector<float> loud(3, 1.0f);
    const std::vector<float> quiet(6, 0.0f);
    EXPECT_TRUE(blocks.add(loud.data(), loud.size()).empty()) << "a block is not full yet";
    const double mixed = meterLevel(std::vector<float>{1, 1, 1, 0});
    // Three samples were waiting. The first quiet one completes {1, 1, 1, 0}, four more fill a
    // silent block, and the sixth is left over.
    EXPECT_EQ(blocks.add(quiet.data(), quiet.size()), (std::vector<double>{mixed, 0.0}));
    EXPECT_TRUE(blocks.add(quiet.data(), 2).empty()) << "one sample was left over, three now wait";
    EXPECT_EQ(blocks.add(quiet.data(), 1), std::vector<double>{0.0});
}

// The meter over inputs that come and go: it listens only between start and
// stop, moves to a new default input at once, and a level still on its way
// from a closed tap never shows.
TEST(MicrophoneMeter, ListensToTheDefaultInputBetweenStartAndStop)
{
    olvarin::FakeAudioInputs inputs;
    inputs.set(true, QStringLiteral("Built-in Microphone"));
    MicrophoneMeter meter(inputs);
    EXPECT_EQ(inputs.openTaps(), 0) << "nothing is opened before start";

    meter.start();
    // A second start must not open a second tap.
    meter.start();
    EXPECT_EQ(inputs.openTaps(), 1);
    EXPECT_EQ(meter.deviceName(), QStringLiteral("Built-in Microphone"));
    // The root mean square is about 0.49, or -6 dBFS, above the curve's top edge, so a level of 1
    // is expected.
    const std::vector<float> loud = sine(0.7f);
    inputs.feed(loud);
    EXPECT_EQ(meter.level(), 0) << "levels reach the meter on its own thread's turn";
    QCoreApplication::processEvents();
    EXPECT_NEAR(meter.level(), 1.0, 0.01);

    // Another input becomes the default: a new tap on it.
    inputs.switchTo(QStringLiteral("USB Headset"));
    EXPECT_EQ(meter.deviceName(), QStringLiteral("USB Headset"));
    EXPECT_EQ(inputs.openTaps(), 1);
    // Two taps opened in all with one still open means the old one was closed.
    EXPECT_EQ(inputs.tapsOpened(), 2);

    // The last input goes and comes back.
    inputs.set(false);
    EXPECT_EQ(inputs.openTaps(), 0);
    EXPECT_TRUE(meter.deviceName().isEmpty());
    inputs.set(true, QStringLiteral("USB Headset"));
    EXPECT_EQ(inputs.openTaps(), 1);

    // A level sent just before stop is dropped with the tap.
    inputs.feed(loud);
    // Events are processed only after stop, so the level from the feed is still on its way when
    // the tap closes.
    meter.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(inputs.openTaps(), 0);
    EXPECT_EQ(meter.level(), 0);
    EXPECT_EQ(meter.deviceName(), QStringLiteral("USB Headset")) << "the name stays after stop";
    inputs.switchTo(QStringLiteral("Built-in Microphone"));
    EXPECT_EQ(inputs.openTaps(), 0) << "a stopped meter follows no device";
}
