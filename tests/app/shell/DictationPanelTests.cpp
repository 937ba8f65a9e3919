/*
 * Checks where the dictation panel is placed, how its pill is shaped and moved, and when it comes
 * and goes. Placement, transforms, region and motion frames are plain functions compared with
 * worked numbers. The PanelTest cases drive a DictationPanel through show, hide and desktop
 * switches, with a fake surface that counts the calls it gets. Time passes only when a test
 * advances the fake clock, so each deadline can be checked one millisecond before and exactly when
 * it falls due.
 */
#include "app/panel/DictationPanel.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::panel;
using namespace std::chrono_literals;

namespace {

// Records what the panel asks of its window. The counters rise on every call, even one that
// changes nothing, so a needless second call shows. Tests write position directly to imitate a
// drag, which leaves moves untouched.
class FakeSurface final : public PanelSurface {
public:
    bool isVisible() const override { return visible; }
    void moveTo(QPoint topLeft) override
    {
        position = topLeft;
        ++moves;
    }
    void orderFront() override
    {
        visible = true;
        ++fronts;
    }
    void orderOut() override
    {
        visible = false;
        ++outs;
    }
    void releaseGraphics() override { ++releases; }

    bool visible = false;
    QPoint position{-1, -1};
    int moves = 0;
    int fronts = 0;
    int outs = 0;
    int releases = 0;
};

// Two side-by-side screens: a laptop with a top bar, and a larger monitor to
// its right with a dock along its bottom.
PointerScreens twoScreens(QPoint pointer)
{
    PointerScreens layout;
    // Each pair is the full screen and the area left free: the top bar takes 28 of 900 rows, the
    // dock 60 of 1440.
    layout.screens = {{QRect(0, 0, 1440, 900), QRect(0, 28, 1440, 872)},
                      {QRect(1440, 0, 2560, 1440), QRect(1440, 0, 2560, 1380)}};
    layout.primary = 0;
    layout.pointer = pointer;
    return layout;
}

class PanelTest : public ::testing::Test {
protected:
    test::FakeClock clock;
    FakeSurface surface;
    QPoint pointer{100, 100};
    bool reduceMotion = false;
    // Declared last because it is built from the members above and must be destroyed before them.
    // The lambdas read pointer and reduceMotion when called, so a test may change either between
    // two shows.
    DictationPanel panel{
        {surface, clock, [this] { return twoScreens(pointer); }, [this] { return reduceMotion; }}};
};

} // namespace

TEST(PanelPlacement, BottomCentreOfTheScreenUnderThePointer)
{
    // The panel is 380 by 104, so its left edge lies 190 left of the free area's centre and its
    // top 104 above that area's bottom: (530, 796) on the laptop.
    EXPECT_EQ(panelPosition(twoScreens({100, 100})), QPoint(720 - 190, 900 - 104));
    EXPECT_EQ(panelPosition(twoScreens({3000, 700})), QPoint(1440 + 1280 - 190, 1380 - 104));
    // Off every screen: the primary one.
    EXPECT_EQ(panelPosition(twoScreens({-50, -50})), QPoint(720 - 190, 900 - 104));
    // With no screens there is no primary to fall back on, so there is no position either.
    PointerScreens none;
    EXPECT_EQ(panelPosition(none), std::nullopt);
}

TEST(PanelTransform, ShrinksAboutThePillsBottomCentreAndDrops)
{
    const QRectF bounds(0, 0, 380, 104);
    const QPointF centre(0.5, 0.5);
    const QTransform upward = pillTransform(bounds, centre, false, 0.88, 8);
    auto near = [](QPointF a, QPointF b) {
        return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
    };
    // With y pointing up, the pill's bottom centre is at 104 - 80 = 24 and drops by 8 to 16. A
    // point 28 above it ends at 24 + 28 * 0.88 - 8 = 40.64.
    EXPECT_TRUE(near(mapAboutAnchor(upward, bounds, centre, {190, 24}), {190, 16}));
    EXPECT_TRUE(near(mapAboutAnchor(upward, bounds, centre, {190, 52}), {190, 40.64}));
    const QTransform downward = pillTransform(bounds, centre, true, 0.88, 8);
    // With y pointing down the same anchor is at 80, and dropping adds 8.
    EXPECT_TRUE(near(mapAboutAnchor(downward, bounds, centre, {190, 80}), {190, 88}));
    // The same motion for an item whose transforms apply about its corner.
    const QTransform corner = pillTransform(bounds, {0, 0}, true, 0.88, 8);
    EXPECT_TRUE(near(corner.map(QPointF(190, 80)), {190, 88}));
    // The left edge shrinks towards x = 190, ending at 190 - 167.2 = 22.8.
    EXPECT_TRUE(near(corner.map(QPointF(0, 80)), {190 - 190 * 0.88, 88}));
}

TEST(PanelShape, CapsuleKeepsTheRoundEndsAndCutsTheCorners)
{
    // Covers x 100 to 299 and y 50 to 81, with ends of radius 16 centred at x 116 and 284. QRect's
    // right and bottom are inclusive, so x 99 and y 82 are the first points outside.
    const QRegion capsule = capsuleRegion(QRect(100, 50, 200, 32));
    struct Case {
        QPoint point;
        bool inside;
    };
    const Case cases[] = {
        {{200, 66}, true},  // centre
        {{116, 66}, true},  // centre of the left end
        {{284, 66}, true},  // centre of the right end
        {{150, 50}, true},  // top edge of the straight part
        {{100, 66}, true},  // leftmost point
        {{100, 50}, false}, // corners
        {{299, 50}, false}, {{100, 81}, false}, {{299, 81}, false}, {{99, 66}, false}, // just outside
        {{200, 82}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(capsule.contains(c.point), c.inside) << c.point.x() << "," << c.point.y();
    EXPECT_TRUE(capsuleRegion(QRect(0, 0, 0, 32)).isEmpty());
}

TEST(PanelMotionFrames, ArrivalSpringsFromSmallerAndLowerAndSettles)
{
    // The spring's own settling time, separate from the 250 ms after which the panel stops
    // counting as arriving.
    EXPECT_NEAR(arrivalSettlingSeconds(), 0.47, 0.02);
    EXPECT_DOUBLE_EQ(arrivalSpring().progress(0), 0);
    // Underdamped: it overshoots before it settles.
    double peak = 0;
    for (double t = 0; t < 0.5; t += 0.001)
        peak = std::max(peak, arrivalSpring().progress(t));
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(peak, 1.1);

    const MotionFrame start = arrivalFrame(0, false);
    EXPECT_EQ(start.opacity, 0);
    EXPECT_NEAR(start.transform.m11(), 0.88, 1e-9);
    EXPECT_NEAR(start.transform.map(QPointF(190, 80)).y(), 88, 1e-9);
    // Opacity rises evenly over the first 0.1 s, well before the spring comes to rest.
    EXPECT_EQ(arrivalFrame(0.05, false).opacity, 0.5);
    EXPECT_EQ(arrivalFrame(0.1, false).opacity, 1);
    EXPECT_TRUE(arrivalFrame(arrivalSettlingSeconds(), false).transform.isIdentity());

    // Reduced motion: a 0.1-second fade only.
    EXPECT_TRUE(arrivalFrame(0, true).transform.isIdentity());
    EXPECT_EQ(arrivalFrame(0, true).opacity, 0);
    EXPECT_EQ(arrivalSeconds(true), 0.1);
}

TEST(PanelMotionFrames, LeaveFadesAndShrinksOverTwelveHundredthsAndHolds)
{
    // The frame the leave starts from: fully opaque and untransformed.
    const MotionFrame rest;
    EXPECT_EQ(leaveFrame(0, rest).opacity, 1);
    const MotionFrame middle = leaveFrame(0.06, rest);
    // Ease-in: less than half way at half time.
    EXPECT_GT(middle.opacity, 0.5);
    EXPECT_LT(middle.opacity, 1);
    const MotionFrame end = leaveFrame(0.12, rest);
    EXPECT_EQ(end.opacity, 0);
    // The leave is gentler than the arrival: it shrinks to 0.92 and drops by 4, from 80 to 84.
    EXPECT_NEAR(end.transform.m11(), 0.92, 1e-9);
    EXPECT_NEAR(end.transform.map(QPointF(190, 80)).y(), 84, 1e-9);
    // The last frame has to hold, because the surface is ordered out only at 140 ms, 20 ms after
    // the fade ends; otherwise the pill would flash up again.
    EXPECT_EQ(leaveFrame(1, rest).opacity, 0);
}

TEST_F(PanelTest, ShowPlacesArrivesAndSettles)
{
    panel.show();
    EXPECT_TRUE(surface.visible);
    EXPECT_EQ(surface.position, QPoint(530, 796));
    EXPECT_TRUE(panel.wanted());
    EXPECT_TRUE(panel.presence().arriving());
    EXPECT_EQ(panel.motion().running(), PanelMotion::Animation::arrival);
    EXPECT_EQ(panel.motion().opacity(), 0);
    // The arriving state lasts exactly 250 ms from the show.
    clock.advance(249ms);
    EXPECT_TRUE(panel.presence().arriving());
    clock.advance(1ms);
    EXPECT_FALSE(panel.presence().arriving());
}

TEST_F(PanelTest, ASecondShowChangesNothing)
{
    panel.show();
    clock.advance(100ms);
    // On the other screen, so a second placement would show as another move.
    pointer = {3000, 700};
    panel.show();
    EXPECT_EQ(surface.fronts, 1);
    EXPECT_EQ(surface.moves, 1);
    // The first arrival's settle still ends it on time.
    clock.advance(150ms);
    EXPECT_FALSE(panel.presence().arriving());
    panel.show();
    EXPECT_FALSE(panel.presence().arriving());
    EXPECT_EQ(surface.fronts, 1);
}

TEST_F(PanelTest, HideLeavesThenOrdersOut)
{
    panel.show();
    clock.advance(300ms);
    panel.hide();
    EXPECT_FALSE(panel.wanted());
    EXPECT_TRUE(panel.leaving());
    EXPECT_TRUE(surface.visible);
    EXPECT_EQ(panel.motion().running(), PanelMotion::Animation::leave);
    clock.advance(139ms);
    EXPECT_TRUE(surface.visible);
    clock.advance(1ms);
    EXPECT_FALSE(surface.visible);
    EXPECT_FALSE(panel.leaving());
    // The motion is reset once the surface is out, so the faded, shrunken last frame does not
    // carry over to the next show.
    EXPECT_EQ(panel.motion().running(), PanelMotion::Animation::none);
    EXPECT_EQ(panel.motion().opacity(), 1);
    EXPECT_TRUE(panel.motion().frame().transform.isIdentity());
}

TEST_F(PanelTest, TwoHidesWithinTheLeaveOrderOutOnceAfterTheFirst)
{
    panel.show();
    clock.advance(300ms);
    panel.hide();
    clock.advance(100ms);
    panel.hide();
    // 140 ms after the first hide. Had the second hide restarted the count, the surface would stay
    // until 240 ms.
    clock.advance(40ms);
    EXPECT_FALSE(surface.visible);
    EXPECT_FALSE(panel.leaving());
    EXPECT_EQ(surface.outs, 1);
    // Only the rest's release is still to come.
    clock.advance(DictationPanel::restDelay);
    EXPECT_EQ(surface.outs, 1);
    // No timer is left over from the second hide.
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(PanelTest, ShowDuringALeaveStaysInPlaceAndArrivesAgain)
{
    panel.show();
    clock.advance(300ms);
    surface.position = {40, 40}; // dragged by the user
    panel.hide();
    // Half way through the 140 ms leave, with the surface still visible; this is why the panel
    // keeps its dragged place instead of being placed anew.
    clock.advance(70ms);
    panel.show();
    EXPECT_TRUE(panel.wanted());
    EXPECT_FALSE(panel.leaving());
    EXPECT_TRUE(panel.presence().arriving());
    EXPECT_EQ(panel.motion().running(), PanelMotion::Animation::arrival);
    EXPECT_EQ(panel.motion().opacity(), 0);
    EXPECT_NEAR(panel.motion().frame().transform.m11(), 0.88, 1e-9);
    // Runs well past the first hide's deadline, so an order-out that was not cancelled would show
    // here.
    clock.advance(1s);
    EXPECT_TRUE(surface.visible);
    EXPECT_EQ(surface.outs, 0);
    EXPECT_EQ(surface.position, QPoint(40, 40));
    EXPECT_EQ(surface.moves, 1);
}

TEST_F(PanelTest, HideOfAHiddenPanelOnlyClearsWanted)
{
    panel.hide();
    EXPECT_FALSE(panel.wanted());
    EXPECT_FALSE(panel.leaving());
    // Nothing was shown, so neither an order-out nor a release of the drawing is scheduled.
    EXPECT_EQ(clock.pendingTimers(), 0u);
    EXPECT_EQ(panel.motion().running(), PanelMotion::Animation::none);
}

TEST_F(PanelTest, HideDuringArrivalLeavesTheSettleToItself)
{
    panel.show();
    clock.advance(100ms);
    panel.hide();
    EXPECT_TRUE(panel.presence().arriving());
    // 240 ms after the show: the hide is complete, yet the arrival still has 10 ms to run, because
    // hiding does not cut its timer short.
    clock.advance(140ms);
    EXPECT_FALSE(surface.visible);
    EXPECT_TRUE(panel.presence().arriving());
    clock.advance(10ms);
    EXPECT_FALSE(panel.presence().arriving());
}

TEST_F(PanelTest, ComesBackAtTheBottomCentreOfTheScreenUnderThePointer)
{
    panel.show();
    surface.position = {40, 40}; // dragged away
    panel.hide();
    // The leave must be complete first; a show during it would keep the dragged position.
    clock.advance(140ms);
    pointer = {3000, 700};
    panel.show();
    // The monitor's free area gives 1440 + 1280 - 190 = 2530 and 1380 - 104 = 1276.
    EXPECT_EQ(surface.position, QPoint(2530, 1276));
}

TEST_F(PanelTest, ReducedMotionArrivesWithAFadeOnly)
{
    reduceMotion = true;
    panel.show();
    EXPECT_TRUE(panel.motion().frame().transform.isIdentity());
    EXPECT_EQ(panel.motion().opacity(), 0);
}

TEST_F(PanelTest, DesktopSwitchBringsOnlyAWantedPanelForward)
{
    panel.activeDesktopChanged();
    EXPECT_EQ(surface.fronts, 0);
    panel.show();
    surface.position = {40, 40};
    panel.activeDesktopChanged();
    // One for the show and one for the switch; the switch raises the panel without moving it.
    EXPECT_EQ(surface.fronts, 2);
    EXPECT_EQ(surface.position, QPoint(40, 40));
    panel.hide();
    // The surface is still visible while it leaves, but the panel is no longer wanted, so it is
    // not raised.
    panel.activeDesktopChanged();
    EXPECT_EQ(surface.fronts, 2);
}

// Takes in quick succession find the panel's drawing ready; only a rest as
// long as restDelay gives it back, once, and a show stops the count.
TEST_F(PanelTest, DrawingIsGivenBackOnlyAfterARest)
{
    panel.show();
    panel.hide();
    clock.advance(DictationPanel::hideDelay);
    ASSERT_FALSE(surface.visible);
    // One millisecond short of the release, so the show has to cancel a timer that is about to
    // fire.
    clock.advance(DictationPanel::restDelay - 1ms);
    panel.show();
    clock.advance(DictationPanel::restDelay * 2);
    EXPECT_EQ(surface.releases, 0) << "given back while shown, or after a short rest";

    panel.hide();
    // The rest is counted from the order-out, not from the hide, so both delays add up.
    clock.advance(DictationPanel::hideDelay + DictationPanel::restDelay - 1ms);
    EXPECT_EQ(surface.releases, 0);
    clock.advance(1ms);
    EXPECT_EQ(surface.releases, 1);
    clock.advance(DictationPanel::restDelay * 2);
    EXPECT_EQ(surface.releases, 1);
}
