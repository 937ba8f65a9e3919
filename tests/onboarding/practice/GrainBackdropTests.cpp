/*
 * Checks the picture layers that move behind a practice and the change from one scene to the next.
 * A GrainLayer turns a time, a still flag and a backdrop size into a pose with frame, angle and
 * opacity, so any moment can be asked for without waiting. GrainImages loads the pictures from a
 * folder and remembers each result, misses included. BackdropTransition takes its time from a
 * clock that the tests move by hand. What setScene() does depends on what is shown before it: it
 * dissolves from an existing scene but shows one at once after none.
 */
#include "onboarding/practice/backdrop/BackdropTransition.h"
#include "onboarding/practice/backdrop/GrainImages.h"
#include "onboarding/practice/backdrop/GrainScene.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QImage>
#include <QLineF>
#include <QSignalSpy>
#include <QTransform>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace olvarin;
using namespace olvarin::onboarding;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QSizeF backdrop(1060, 720);

// Returns a copy, so the layer stays valid after the list it came from is gone.
GrainLayer layer(GrainScene scene, size_t index)
{
    return grainLayers(scene).at(index);
}

} // namespace

TEST(GrainScene, LayersArePlacedFromTheirEdges)
{
    struct Case {
        GrainScene scene;
        size_t index;
        QRectF frame;
    };
    // A trailing or bottom distance runs from the far edge to the left or top of the frame, not to
    // its near side: the stupa starts at x = 1060 - 360 = 700 and, being 480 wide, reaches past
    // the right edge. Negative distances, as for the harp and the bell, start outside the
    // backdrop. The height follows from the width through grainAspect.
    const std::vector<Case> cases = {
        {GrainScene::stupa, 0, {1060 - 360, 720 - 549, 480, 480 * grainAspect}},
        {GrainScene::harp, 0, {-235, 720 - 485, 540, 540 * grainAspect}},
        {GrainScene::bell, 0, {-55, -20, 400, 400 * grainAspect}},
        {GrainScene::hintha, 0, {1060 - 380, 40, 460, 460 * grainAspect}},
    };
    for (const Case& c : cases) {
        // The time is arbitrary, as none of these frames may depend on it. The bell does sway, but
        // through its angle and not its frame.
        const GrainPose pose = layer(c.scene, c.index).pose(1234.5, false, backdrop);
        EXPECT_EQ(pose.frame, c.frame) << rawValue(c.scene).toStdString();
    }
    // A backdrop narrower than a trailing distance puts the layer partly outside.
    EXPECT_LT(layer(GrainScene::hintha, 0).pose(0, false, {300, 600}).frame.x(), 0);
    // An edge of the other axis counts as 0.
    const GrainLayer crossed{
        GrainMotif::bell, {GrainEdge::Side::top, 30}, {GrainEdge::Side::leading, 40}, 100, 1, std::nullopt};
    // Here 30 is a top distance in the horizontal place and 40 a leading one in the vertical
    // place, so neither is used.
    EXPECT_EQ(crossed.pose(0, false, backdrop).frame.topLeft(), QPointF(0, 0));
    EXPECT_EQ(grainLayers(GrainScene::lanterns).size(), 5u);
}

TEST(GrainScene, IdleMotionsAndTheirStillPoses)
{
    // At 3 s both sines are close to 1 (sin 1.5 and sin 1.65), so the moving poses are well apart
    // from the still ones.
    const double t = 3.0;
    const GrainLayer lotus = layer(GrainScene::lotus, 0); // bob
    EXPECT_DOUBLE_EQ(lotus.pose(t, false, backdrop).frame.y(), 720 - 488 + 4 * std::sin(0.5 * t));
    EXPECT_DOUBLE_EQ(lotus.pose(t, true, backdrop).frame.y(), 720 - 488);

    // The angle is in radians and peaks at 0.018, about one degree.
    const GrainLayer bell = layer(GrainScene::bell, 0); // sway
    EXPECT_DOUBLE_EQ(bell.pose(t, false, backdrop).angle, 0.018 * std::sin(0.55 * t));
    EXPECT_DOUBLE_EQ(bell.pose(t, true, backdrop).angle, 0);
    EXPECT_DOUBLE_EQ(bell.pose(t, false, backdrop).opacity, 1);

    // Rise: speed 7, travel 560, phase 0. c = fmod(7t, 560) / 560.
    const GrainLayer rising = layer(GrainScene::lanterns, 1);
    struct Rise {
        double t;
        // Expected share of the cycle done, from 0 up to but not including 1.
        double c;
        double opacity;
    };
    // At 4 s the layer has risen 7 * 4 = 28 of 560, so c is 0.05 and the opacity 0.05 / 0.15, a
    // third. The opacity grows over the first 15% of a cycle and falls over the last 30%: at 76 s
    // c is 0.95, which leaves 0.05 / 0.3, a sixth. Both ends are invisible, which hides the jump
    // back to the start.
    const std::vector<Rise> rises = {
        {0, 0, 0}, // the start of a cycle is invisible
        {4, 28.0 / 560, (28.0 / 560) / 0.15},
        {40, 0.5, 1}, // mid-cycle, fully shown
        {76, 532.0 / 560, (1 - 532.0 / 560) / 0.3},
        {80, 0, 0}, // a cycle is travel / speed seconds
    };
    for (const Rise& r : rises) {
        const GrainPose pose = rising.pose(r.t, false, backdrop);
        // y shrinks as c grows, so the layer moves up: from 580 at the start through 300 at
        // mid-cycle.
        EXPECT_NEAR(pose.frame.y(), 300 + (0.5 - r.c) * 560, 1e-9) << r.t;
        EXPECT_NEAR(pose.opacity, r.opacity, 1e-9) << r.t;
    }
    // Still: mid-cycle from travel / 2 + phase, whatever the time.
    const GrainLayer phased = layer(GrainScene::lanterns, 2); // speed 4.5, travel 300, phase 170
    // 150 + 170 = 320 wraps to 20, so c is 20 / 300. That puts y at -10 + 130 = 120 and the
    // opacity at about 0.44. The phase keeps still layers from all standing at the same point of
    // their cycle.
    const double c = std::fmod(150.0 + 170.0, 300.0) / 300.0;
    for (const double time : {0.0, 999.0}) {
        const GrainPose pose = phased.pose(time, true, backdrop);
        EXPECT_NEAR(pose.frame.y(), -10 + (0.5 - c) * 300, 1e-9);
        EXPECT_NEAR(pose.opacity, c / 0.15, 1e-9);
    }
}

// Between two idle frames no corner of any layer moves more than about a
// point, however the motion is phased, and a scene without idle motion asks
// for the fewest frames.
TEST(GrainScene, IdleFramesComeAsOftenAsTheMotionNeedsAndNoMore)
{
    // Gives the four corners after turning the frame about the middle of its top edge. QTransform
    // applies the step added last first: the pivot goes to the origin, the turn happens there, and
    // the pivot goes back. The fixed order of the corners lets two poses be compared index by
    // index.
    const auto corners = [](const GrainPose& pose) {
        const QTransform turn = QTransform()
                                    .translate(pose.frame.center().x(), pose.frame.top())
                                    .rotateRadians(pose.angle)
                                    .translate(-pose.frame.center().x(), -pose.frame.top());
        return std::array{turn.map(pose.frame.topLeft()), turn.map(pose.frame.topRight()),
                          turn.map(pose.frame.bottomLeft()), turn.map(pose.frame.bottomRight())};
    };
    for (const GrainScene scene : {GrainScene::stupa, GrainScene::lotus, GrainScene::bell, GrainScene::harp,
                                   GrainScene::hintha, GrainScene::lanterns}) {
        SCOPED_TRACE(rawValue(scene).toStdString());
        // Converted to seconds, the unit pose() takes its time in.
        const double step = std::chrono::duration<double>(idleFrameInterval(scene)).count();
        // Without idle motion the poses never differ, and the lower bound on the distance below
        // would fail, so only the interval is checked.
        if (!hasIdleMotion(scene)) {
            EXPECT_EQ(idleFrameInterval(scene), std::chrono::milliseconds(250));
            continue;
        }
        EXPECT_GE(step, 0.1) << "a frame every " << step << " s";
        double farthest = 0;
        for (const GrainLayer& layer : grainLayers(scene)) {
            // A frame may fall at any moment, so the start times are sampled more finely than the
            // frame interval, which is at least 0.1 s.
            for (double t = 0; t < 60; t += 0.05) {
                const auto before = corners(layer.pose(t, false, backdrop));
                const auto after = corners(layer.pose(t + step, false, backdrop));
                for (size_t i = 0; i < before.size(); ++i) {
                    // A rise starting its cycle again jumps back on purpose.
                    if (std::abs(after[i].y() - before[i].y()) < 100)
                        farthest = std::max(farthest, QLineF(before[i], after[i]).length());
                }
            }
        }
        // The fastest layer sets the limit: one rising 7 points a second allows at most 0.15 s
        // between frames.
        EXPECT_LE(farthest, 1.05);
        EXPECT_GT(farthest, 0.4) << "frames come more often than the motion needs";
    }
}

TEST(GrainScene, MotifNames)
{
    for (const QString& name : {u"stupa"_s, u"lotus"_s, u"bell"_s, u"harp"_s, u"hintha"_s, u"lantern"_s})
        EXPECT_EQ(rawValue(*grainMotifFromRaw(name)), name);
    // The match is exact: the scene is called "lanterns" but its motif "lantern", and a capital
    // letter is enough to miss.
    EXPECT_EQ(grainMotifFromRaw(u"lanterns"_s), std::nullopt);
    EXPECT_EQ(grainMotifFromRaw(u"Stupa"_s), std::nullopt);
}

TEST(GrainImages, AMissingImageIsKeptEmptyAndNotLookedForAgain)
{
    const QString folder = test::processRoot() + u"/grain"_s;
    // QImage::save does not create folders, so the folder has to exist first.
    QDir().mkpath(folder);
    QImage picture(8, 7, QImage::Format_ARGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(folder + u"/grain-stupa.png"_s));
    // Made after the stupa picture is saved and while the hintha picture is still absent, so the
    // first lookups give one hit and one miss.
    GrainImages images(folder);
    EXPECT_EQ(images.image(GrainMotif::stupa).size(), QSize(8, 7));
    EXPECT_TRUE(images.image(GrainMotif::hintha).isNull());
    // Now the folder is turned round: the missing file appears and the loaded one goes. Neither
    // answer may change, which shows that both come from memory. The lookups above have to run
    // before this.
    ASSERT_TRUE(picture.save(folder + u"/grain-hintha.png"_s));
    QFile::remove(folder + u"/grain-stupa.png"_s);
    EXPECT_TRUE(images.image(GrainMotif::hintha).isNull());
    EXPECT_EQ(images.image(GrainMotif::stupa).size(), QSize(8, 7));
}

TEST(GrainImages, TheApplicationShipsEveryMotif)
{
    // Listed by hand, so a new motif has to be added here to be covered.
    for (const GrainMotif motif : {GrainMotif::stupa, GrainMotif::lotus, GrainMotif::bell, GrainMotif::harp,
                                   GrainMotif::hintha, GrainMotif::lantern}) {
        const QImage& image = GrainImages::shared().image(motif);
        // An assertion that stops the test, because a null image has width 0 and the ratio below
        // divides by it.
        ASSERT_FALSE(image.isNull()) << rawValue(motif).toStdString();
        // Frames are sized as width times grainAspect, so the pictures need that ratio; the
        // tolerance allows for whole pixel sizes.
        EXPECT_NEAR(double(image.height()) / image.width(), grainAspect, 0.02);
        EXPECT_TRUE(image.hasAlphaChannel());
    }
}

class BackdropTransitionTest : public ::testing::Test {
protected:
    double progress() const { return transition.progress(clock.now()); }

    // Has to be declared before transition, which holds on to it: members are built in this order
    // and destroyed in reverse.
    test::FakeClock clock;
    BackdropTransition transition{clock};
};

TEST_F(BackdropTransitionTest, FirstAppearanceWithASceneDissolvesInThenSettles)
{
    transition.appear(GrainScene::stupa);
    EXPECT_EQ(transition.shown(), GrainScene::stupa);
    EXPECT_EQ(transition.leaving(), std::nullopt);
    EXPECT_FALSE(transition.settled());
    EXPECT_TRUE(transition.animating(false));
    EXPECT_DOUBLE_EQ(progress(), 0);
    // Half of the 1300 ms dissolve.
    clock.advance(650ms);
    EXPECT_DOUBLE_EQ(progress(), 0.5);
    clock.advance(650ms);
    EXPECT_DOUBLE_EQ(progress(), 1);
    // The dissolve is complete at 1300 ms, but settling comes 100 ms later, at 1400 ms.
    EXPECT_FALSE(transition.settled());
    clock.advance(100ms);
    EXPECT_TRUE(transition.settled());
    // The stupa does not move on its own: the frame clock stops.
    EXPECT_FALSE(transition.animating(false));
}

TEST_F(BackdropTransitionTest, FirstAppearanceWithoutASceneDoesNothingAndTheFirstSceneShowsAtOnce)
{
    transition.appear(std::nullopt);
    EXPECT_TRUE(transition.settled());
    EXPECT_DOUBLE_EQ(progress(), 1);
    transition.setScene(GrainScene::lotus);
    EXPECT_EQ(transition.shown(), GrainScene::lotus);
    EXPECT_TRUE(transition.settled());
    EXPECT_DOUBLE_EQ(progress(), 1);
    // Showing at once starts no settle timer, so nothing can fire later.
    EXPECT_EQ(clock.pendingTimers(), 0u);
    // The lotus bobs: animating unless motion is reduced.
    EXPECT_TRUE(transition.animating(false));
    EXPECT_FALSE(transition.animating(true));
}

TEST_F(BackdropTransitionTest, ASecondChangeWithinTheSettleRestartsBoth)
{
    transition.appear(GrainScene::stupa);
    // Past the 1400 ms settle, so the change to the bell starts from rest.
    clock.advance(1500ms);
    transition.setScene(GrainScene::bell);
    EXPECT_EQ(transition.leaving(), GrainScene::stupa);
    clock.advance(1000ms);
    // The bell is still dissolving in. It becomes the leaving scene, the stupa is dropped, and
    // progress starts again from 0.
    transition.setScene(GrainScene::harp);
    EXPECT_EQ(transition.leaving(), GrainScene::bell);
    EXPECT_EQ(transition.shown(), GrainScene::harp);
    EXPECT_DOUBLE_EQ(progress(), 0);
    clock.advance(1000ms); // 2 s after the bell: the first settle must not fire
    EXPECT_FALSE(transition.settled());
    // Now 1400 ms after the harp, the full settle time counted from the latest change.
    clock.advance(400ms);
    EXPECT_TRUE(transition.settled());
    EXPECT_FALSE(transition.animating(false));
}

TEST_F(BackdropTransitionTest, ToNoneDissolvesOutAndALaterSceneShowsAtOnce)
{
    transition.appear(GrainScene::lanterns);
    clock.advance(2s);
    transition.setScene(std::nullopt);
    EXPECT_EQ(transition.leaving(), GrainScene::lanterns);
    EXPECT_EQ(transition.shown(), std::nullopt);
    EXPECT_FALSE(transition.settled());
    clock.advance(1400ms);
    EXPECT_TRUE(transition.settled());
    EXPECT_FALSE(transition.animating(false));
    // Nothing is shown any more, so the next scene has nothing to dissolve from, and progress has
    // to stay where it ended.
    const double before = progress();
    transition.setScene(GrainScene::hintha);
    EXPECT_EQ(transition.shown(), GrainScene::hintha);
    EXPECT_TRUE(transition.settled());
    EXPECT_DOUBLE_EQ(progress(), before);
    // Asking again for the scene already shown changes nothing.
    QSignalSpy spy(&transition, &BackdropTransition::changed);
    // The spy is created after the first call for this scene, so it counts only signals from this
    // repeated one.
    transition.setScene(GrainScene::hintha);
    EXPECT_EQ(spy.count(), 0);
}

TEST(BackdropTransition, EasingIsCubicInAndOut)
{
    EXPECT_DOUBLE_EQ(BackdropTransition::eased(0), 0);
    // The lower half is 4p³ and the upper half its mirror image: 0.25 gives 0.0625 and 0.75 gives
    // 0.9375, and the two add up to 1.
    EXPECT_DOUBLE_EQ(BackdropTransition::eased(0.25), 4 * 0.25 * 0.25 * 0.25);
    EXPECT_DOUBLE_EQ(BackdropTransition::eased(0.5), 0.5);
    EXPECT_DOUBLE_EQ(BackdropTransition::eased(0.75), 1 - 0.5 * 0.5 * 0.5 / 2);
    EXPECT_DOUBLE_EQ(BackdropTransition::eased(1), 1);
}
