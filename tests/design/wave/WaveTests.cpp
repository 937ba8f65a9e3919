/*
 * Tests the voice wave in three layers. WaveMotion eases a level towards its target over time, the
 * waveBar functions turn mode, time and level into bar heights and rectangles, and LiveVoiceWave
 * joins both to a voice level and a clock. The first two are checked against formulas worked out
 * by hand. The view is advanced one frame at a time: set the voice's target, move the fake clock,
 * then call advance().
 */
#include "../DesignFixture.h"
#include "design/wave/LiveVoiceWave.h"
#include "design/wave/WaveMath.h"
#include "support/FakeClock.h"

#include <cmath>
#include <numbers>

namespace olvarin::design {
namespace {

// The first call has no earlier frame to measure from, so it takes the target as it is. Treating
// the large timestamp as elapsed time would ease instead: even capped at 0.1 s, it would reach
// only about 0.66 of the wanted 0.7.
TEST(WaveMotion, FirstFrameJumpsToTheTarget)
{
    WaveMotion motion;
    EXPECT_DOUBLE_EQ(motion.level(0.7, 800000000.0), 0.7);
    EXPECT_EQ(motion.last(), 800000000.0);
}

// The time constants are 35 ms upwards and 140 ms downwards. After one 16 ms frame a rise from 0
// to 1 has reached about 0.37, while a fall from 1 to 0 still stands at about 0.89.
TEST(WaveMotion, RisesFastAndFallsSlowly)
{
    const double t0 = 1000.0;
    WaveMotion rising;
    rising.level(0, t0);
    EXPECT_NEAR(rising.level(1, t0 + 0.016), 1 - std::exp(-0.016 / 0.035), 1e-9);

    WaveMotion falling;
    falling.level(1, t0);
    EXPECT_NEAR(falling.level(0, t0 + 0.016), std::exp(-0.016 / 0.14), 1e-9);
}

TEST(WaveMotion, AStallEasesByOneTenthOfASecondAtMost)
{
    const double t0 = 1000.0;
    WaveMotion motion;
    motion.level(1, t0);
    // Five seconds count as 0.1, which leaves about 0.49. Uncapped, the level would drop to
    // practically 0 in a single frame.
    EXPECT_NEAR(motion.level(0, t0 + 5), std::exp(-0.1 / 0.14), 1e-9);
}

TEST(WaveMotion, TimeGoingBackwardsChangesNothing)
{
    const double t0 = 1000.0;
    WaveMotion motion;
    motion.level(0.4, t0);
    EXPECT_DOUBLE_EQ(motion.level(1, t0 - 1), 0.4);
    // The earlier time is still stored, so the next frame is measured from it and easing resumes
    // at once instead of waiting for the clock to catch up.
    EXPECT_EQ(motion.last(), t0 - 1);
}

TEST(WaveMotion, ThinkingFallsWithTheSlowConstantAndListeningRisesFromThere)
{
    const double t0 = 1000.0;
    WaveMotion motion;
    motion.level(0.8, t0);
    // Thinking eases towards 0.
    const double fallen = motion.level(0, t0 + 0.05);
    // About 0.56 is left after 50 ms. The rise below covers 76% of the remaining 0.24 and so
    // reaches about 0.74.
    EXPECT_NEAR(fallen, 0.8 * std::exp(-0.05 / 0.14), 1e-9);
    // Back to listening: rises from where it had fallen to.
    EXPECT_NEAR(motion.level(0.8, t0 + 0.1), fallen + (1 - std::exp(-0.05 / 0.035)) * (0.8 - fallen), 1e-9);
}

TEST(WaveBars, OneBarSitsInTheMiddle)
{
    // Position 0.5: the full shape factor, so without wobble o = 1.3 × level.
    EXPECT_NEAR(waveBarFill(WaveMode::listening, 0, 0.5, 0, 1, true), 0.65, 1e-12);
}

TEST(WaveBars, EndsAreThreeTenthsOfTheMiddle)
{
    const int bars = 13;
    // Level 0.4 keeps the middle bar at 1.3 × 0.4 = 0.52, below the cap at 1. With a level above
    // about 0.77 the middle would be cut off and the ratio would no longer hold.
    const double middle = waveBarFill(WaveMode::listening, 0, 0.4, 6, bars, true);
    const double end = waveBarFill(WaveMode::listening, 0, 0.4, 0, bars, true);
    EXPECT_NEAR(end, 0.3 * middle, 1e-12);
    EXPECT_NEAR(waveBarFill(WaveMode::listening, 0, 0.4, 12, bars, true), end, 1e-12);
}

TEST(WaveBars, SilenceIsARowOfDots)
{
    for (double t : {0.0, 1.3, 812345678.9}) {
        for (const QRectF& bar : waveBars(WaveMode::listening, t, 0, 15, 3, 2, 30, false)) {
            // With no fill a bar is as high as it is wide, 3, and is centred in the height: (30 -
            // 3) / 2 = 13.5.
            EXPECT_DOUBLE_EQ(bar.height(), 3);
            EXPECT_DOUBLE_EQ(bar.y(), 13.5);
        }
    }
}

TEST(WaveBars, FullLevelAtTheWobblePeakFillsTheHeight)
{
    // The middle bar of 15 wobbles as sin(speed × t + 2.1 × 7) × 0.42 + 0.58;
    // find a time where the sine is 1.
    const double speed = std::sin(1.7 * 7) * 4.5 + 7;
    // Solves speed × t + 14.7 = π/2 + 2πk for t. Three turns, the 6π, is the smallest whole number
    // that makes t positive, at about 1.36 s; two turns would give a time before 0.
    const double peak = (std::numbers::pi / 2 - 2.1 * 7 + 6 * std::numbers::pi) / speed;
    ASSERT_GT(peak, 0);
    // The unlimited value would be 1.3 here, so this also checks the cap at 1.
    EXPECT_DOUBLE_EQ(waveBarFill(WaveMode::listening, peak, 1, 7, 15, false), 1);
    const std::vector<QRectF> frame = waveBars(WaveMode::listening, peak, 1, 15, 4, 3, 40, false);
    EXPECT_DOUBLE_EQ(frame[7].height(), 40);
    EXPECT_DOUBLE_EQ(frame[7].y(), 0);
}

TEST(WaveBars, WobbleRangeStaysBetweenPointSixteenAndOne)
{
    for (int bar = 0; bar < 21; ++bar) {
        for (double t = 0; t < 3; t += 0.01) {
            const double withWobble = waveBarFill(WaveMode::listening, t, 0.5, bar, 21, false);
            const double without = waveBarFill(WaveMode::listening, t, 0.5, bar, 21, true);
            // The wobble factor is 0.42 × sine + 0.58, which runs from 0.16 to 1. The tiny slack
            // absorbs floating-point rounding.
            EXPECT_GE(withWobble, 0.16 * without - 1e-12);
            EXPECT_LE(withWobble, without + 1e-12);
        }
    }
}

TEST(WaveBars, ThinkingGlowFollowsTheSweep)
{
    // At t = 0.5 / 0.85 the sweep is at 0.5: the middle bar glows at 0.42.
    const double t = 0.5 / 0.85;
    EXPECT_NEAR(waveBarFill(WaveMode::thinking, t, 0, 7, 15, false), 0.42, 1e-9);
    // Bar 0 is half the row away from the sweep, and the glow fades with the squared distance:
    // 0.5² = 0.25, leaving less than a millionth.
    EXPECT_NEAR(waveBarFill(WaveMode::thinking, t, 0, 0, 15, false), 0.42 * std::exp(-0.25 / 0.018), 1e-9);
    // The level plays no part in thinking.
    EXPECT_EQ(waveBarFill(WaveMode::thinking, t, 1, 7, 15, false),
              waveBarFill(WaveMode::thinking, t, 0, 7, 15, false));
    // Negative times keep the sign of the fraction: the sweep is off the row.
    EXPECT_LT(waveBarFill(WaveMode::thinking, -0.5 / 0.85, 0, 7, 15, false), 1e-6);
}

TEST(WaveBars, ReducedMotionThinkingStandsStillAt18Percent)
{
    for (double t : {0.0, 0.3, 900.0})
        for (int bar = 0; bar < 13; ++bar)
            EXPECT_EQ(waveBarFill(WaveMode::thinking, t, 0, bar, 13, true), 0.18);
}

TEST(WaveBars, GeometryOfTheRow)
{
    const std::vector<QRectF> frame = waveBars(WaveMode::listening, 0, 0, 3, 4, 2, 20, true);
    ASSERT_EQ(frame.size(), 3u);
    // Each bar starts one width and one gap after the last: 2 × (4 + 2) = 12.
    EXPECT_EQ(frame[2].x(), 12);
    EXPECT_EQ(frame[2].width(), 4);
    EXPECT_EQ(waveWidth(13, 3, 2.5), 13 * 3 + 12 * 2.5);
    // No bars means no gaps either. The plain formula would give 0 × 3 + (-1) × 2 = -2.
    EXPECT_EQ(waveWidth(0, 3, 2), 0);
    EXPECT_EQ(waveWidth(-4, 3, 2), 0);
    EXPECT_TRUE(waveBars(WaveMode::listening, 0, 1, 0, 3, 2, 20, false).empty());
    EXPECT_TRUE(waveBars(WaveMode::listening, 0, 1, -2, 3, 2, 20, false).empty());
}

class LiveWave : public test::DesignFixture {
protected:
    // Builds a 15-bar wave with extra QML properties appended and connects it to the fixture's
    // voice. Returns null if the root is not a LiveVoiceWave, so callers assert the result first.
    LiveVoiceWave* loadWave(const QByteArray& properties)
    {
        QQuickItem* root =
            loadDesign("LiveVoiceWave { height: 30; bars: 15; barWidth: 3; spacing: 2; " + properties + " }");
        auto* wave = qobject_cast<LiveVoiceWave*>(root);
        if (wave)
            wave->setVoice(&voice);
        return wave;
    }

    VoiceLevel voice;
};

TEST_F(LiveWave, FollowsTheVoiceWithEasing)
{
    LiveVoiceWave* wave = loadWave({});
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->implicitWidth(), 15 * 3 + 14 * 2);
    voice.setTarget(0.5);
    clock.advance(std::chrono::milliseconds(16));
    wave->advance();
    const double first = wave->shownLevel();
    voice.setTarget(1);
    clock.advance(std::chrono::milliseconds(16));
    wave->advance();
    // Strictly between the two: a jump would give 1, and a level stuck at the old target would
    // equal the first.
    EXPECT_GT(wave->shownLevel(), first);
    EXPECT_LT(wave->shownLevel(), 1);
}

TEST_F(LiveWave, PausedKeepsItsLastFrame)
{
    LiveVoiceWave* wave = loadWave({});
    ASSERT_TRUE(wave);
    voice.setTarget(0.8);
    clock.advance(std::chrono::milliseconds(16));
    wave->advance();
    const std::vector<QRectF> frozen = wave->lastFrame();
    wave->setPaused(true);
    EXPECT_FALSE(wave->running());
    voice.setTarget(0.1);
    // Both the new target and the half second would change the bars if the paused wave still took
    // in frames.
    clock.advance(std::chrono::milliseconds(500));
    wave->advance();
    EXPECT_EQ(wave->lastFrame(), frozen);
}

TEST_F(LiveWave, ThinkingUnderReducedMotionIsStill)
{
    prefs.setReduceMotion(true);
    LiveVoiceWave* wave = loadWave("mode: LiveVoiceWave.Thinking");
    ASSERT_TRUE(wave);
    EXPECT_FALSE(wave->running());
    // Called by hand because the wave is not running. A bar is its width plus its share of the
    // remaining height: 3 + 0.18 × 27 = 7.86.
    wave->advance();
    for (const QRectF& bar : wave->lastFrame())
        EXPECT_NEAR(bar.height(), 3 + 0.18 * 27, 1e-9);
    wave->setMode(LiveVoiceWave::Mode::Listening);
    EXPECT_TRUE(wave->running());
}

} // namespace
} // namespace olvarin::design
