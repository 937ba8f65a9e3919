/*
 * Checks the motion layer from the bottom up: the spring formula, the easing curves and durations
 * sampled from it, the Motion object that hands these out, and the Entrance effect that views
 * attach to an item. The pure functions are compared with closed-form values. The view tests load
 * QML through the design fixture and move animation time by hand, so results don't depend on real
 * time. Reduced motion is tested at each layer above the raw spring and has to be set before a
 * view loads for its entrance to start that way.
 */
#include "../DesignFixture.h"
#include "../ManualAnimationDriver.h"
#include "design/theme/Entrance.h"
#include "design/theme/Motion.h"
#include "design/theme/Spring.h"

#include <cmath>
#include <numbers>

namespace olvarin::design {
namespace {

TEST(Spring, StartsAtRestAndSettlesOnTheTarget)
{
    for (const Spring& spring : {springs::appear, springs::hover, springs::press, springs::content}) {
        EXPECT_EQ(spring.progress(0), 0);
        EXPECT_NEAR(spring.progress(0.001), 0, 0.001); // no jump: it leaves with zero speed
        const double settle = spring.settlingTime();
        EXPECT_NEAR(spring.progress(settle), 1, 0.001);
        EXPECT_NEAR(spring.progress(settle + 1), 1, 0.001);
    }
}

TEST(Spring, UnderdampedSpringOvershootsOncePerDampedPeriod)
{
    const Spring spring = springs::appear;
    const double omega = 2 * std::numbers::pi / spring.response;
    const double damped = omega * std::sqrt(1 - spring.dampingFraction * spring.dampingFraction);
    // Half a damped period: the speed is zero again here for the first time since the start, so
    // this is the highest point. The samples 10 ms to either side must lie lower.
    const double peak = std::numbers::pi / damped;
    // The first peak overshoots by exp(-ζπ/√(1-ζ²)).
    const double overshoot = std::exp(-spring.dampingFraction * std::numbers::pi /
                                      std::sqrt(1 - spring.dampingFraction * spring.dampingFraction));
    EXPECT_NEAR(spring.progress(peak), 1 + overshoot, 1e-9);
    EXPECT_GT(spring.progress(peak), spring.progress(peak - 0.01));
    EXPECT_GT(spring.progress(peak), spring.progress(peak + 0.01));
}

TEST(Spring, CriticalAndOverdampedSpringsNeverOvershoot)
{
    // The second value is the damping fraction: 1.0 is critical, 1.6 overdamped. Neither
    // oscillates, so progress must climb steadily and stay at or below 1.
    for (const Spring& spring : {Spring{0.3, 1.0}, Spring{0.3, 1.6}}) {
        double previous = 0;
        for (double t = 0.01; t < 3; t += 0.01) {
            const double value = spring.progress(t);
            EXPECT_LE(value, 1.0);
            EXPECT_GE(value, previous);
            previous = value;
        }
        EXPECT_NEAR(previous, 1, 0.001);
    }
}

TEST(Spring, EasingCurvesRunTheSpringOverItsSettlingTime)
{
    const Timing appear = springTiming(HouseSpring::appear);
    EXPECT_NEAR(appear.durationMs, springs::appear.settlingTime() * 1000, 1);
    EXPECT_EQ(appear.easing.valueForProgress(0), 0);
    // Exactly 1, although the raw spring is only required to be within 0.001 of it at its settling
    // time. A curve ending short would leave the animated value off its target.
    EXPECT_EQ(appear.easing.valueForProgress(1), 1);
    // Dividing by 2000 halves the duration and turns milliseconds into seconds: 500 ms would give
    // 0.25 s.
    const double halfway = springs::appear.progress(appear.durationMs / 2000.0);
    EXPECT_NEAR(appear.easing.valueForProgress(0.5), halfway, 0.002);
    // The press spring is the quickest of the three; the content spring,
    // nearly critically damped, settles sooner than the appear spring.
    EXPECT_LT(springTiming(HouseSpring::press).durationMs, appear.durationMs);
    EXPECT_LT(springTiming(HouseSpring::content).durationMs, appear.durationMs);
}

TEST(Spring, ReducedMotionIsAShortEaseOut)
{
    const Timing reduced = reducedMotionTiming();
    EXPECT_EQ(reduced.durationMs, 120);
    EXPECT_NEAR(reduced.easing.valueForProgress(0), 0, 1e-6);
    EXPECT_NEAR(reduced.easing.valueForProgress(1), 1, 1e-6);
    EXPECT_NEAR(reduced.easing.valueForProgress(0.5), 0.685, 0.01); // ahead of linear: it slows at the end
}

TEST(Motion, SwapsEverySpringForTheEaseUnderReducedMotion)
{
    FakeSystemPrefs prefs;
    Motion motion(&prefs);
    EXPECT_EQ(motion.appear()->duration(), springTiming(HouseSpring::appear).durationMs);
    // These compare addresses, not settings: under reduced motion the accessors must return the
    // very same shared object.
    EXPECT_NE(motion.hover(), motion.reduced());
    prefs.setReduceMotion(true);
    EXPECT_EQ(motion.appear(), motion.reduced());
    EXPECT_EQ(motion.hover(), motion.reduced());
    EXPECT_EQ(motion.press()->duration(), 120);
    EXPECT_EQ(motion.content(), motion.reduced());
}

TEST(Entrance, FramesAndDelays)
{
    const EntranceFrame start = entranceFrame(0, false);
    EXPECT_EQ(start.opacity, 0);
    EXPECT_EQ(start.offsetY, 14);
    EXPECT_DOUBLE_EQ(start.scale, 0.97);
    const EntranceFrame end = entranceFrame(1, false);
    EXPECT_EQ(end.opacity, 1);
    EXPECT_EQ(end.offsetY, 0);
    EXPECT_EQ(end.scale, 1);
    // Progress passes 1 when a spring overshoots. Opacity has to stop at 1, while the offset may
    // carry on past the resting place, hence a negative value.
    const EntranceFrame overshoot = entranceFrame(1.05, false);
    EXPECT_EQ(overshoot.opacity, 1);
    EXPECT_LT(overshoot.offsetY, 0);

    const EntranceFrame reduced = entranceFrame(0, true);
    EXPECT_EQ(reduced.opacity, 0);
    EXPECT_EQ(reduced.offsetY, 0);
    EXPECT_EQ(reduced.scale, 1);

    EXPECT_EQ(entranceDelayMs(0), 0);
    // With index 0 at no delay, this comes to 50 ms a place: 4 × 50 = 200.
    EXPECT_EQ(entranceDelayMs(4), 200);
}

class EntranceView : public test::DesignFixture {};

TEST_F(EntranceView, AnItemStartsHiddenBelowItsPlace)
{
    QQuickItem* root = loadDesign(R"(
Item {
    Rectangle { objectName: "block"; width: 100; height: 40; Entrance.index: 2 }
})");
    ASSERT_TRUE(root);
    QQuickItem* block = child(root, "block");
    EXPECT_EQ(block->opacity(), 0);
    EXPECT_DOUBLE_EQ(block->scale(), 0.97);
    EXPECT_EQ(block->y(), 0); // the rise is a transform; the item stays where layouts put it
}

TEST_F(EntranceView, ArrivesInTurnAndSettlesInPlace)
{
    QQuickItem* root = loadDesign(R"(
Item {
    Rectangle { objectName: "first"; width: 100; height: 40; Entrance.index: 0 }
    Rectangle { objectName: "fifth"; width: 100; height: 40; Entrance.index: 4 }
})");
    ASSERT_TRUE(root);
    test::ManualAnimationDriver driver;
    QQuickItem* first = child(root, "first");
    QQuickItem* fifth = child(root, "fifth");
    // 160 ms lies between the two delays, 0 and 200 ms, so one item is moving and the other has
    // not begun.
    driver.step(160);
    EXPECT_GT(first->opacity(), 0);
    EXPECT_EQ(fifth->opacity(), 0); // still waiting out its 0.2-second delay
    driver.step(3000);
    EXPECT_EQ(first->opacity(), 1);
    EXPECT_EQ(fifth->opacity(), 1);
    EXPECT_EQ(fifth->scale(), 1);
}

TEST_F(EntranceView, ReducedMotionNeitherScalesNorMoves)
{
    // Set before loading, because the first frame already differs: the item is transparent as
    // usual but at full scale.
    prefs.setReduceMotion(true);
    QQuickItem* root = loadDesign(R"(
Item { Rectangle { objectName: "block"; width: 100; height: 40; Entrance.index: 0 } })");
    ASSERT_TRUE(root);
    QQuickItem* block = child(root, "block");
    EXPECT_EQ(block->opacity(), 0);
    EXPECT_EQ(block->scale(), 1);
}

} // namespace
} // namespace olvarin::design
