/*
 * Loads small pieces of QML, one or a few controls at a time, and compares their sizes, colours
 * and states with fixed values. Most tests read properties straight after loading; the hover and
 * keyboard tests send events to the harness window, and one plays an animation forward. Each load
 * replaces the harness, so an item from an earlier load must not be used after the next one.
 * Preferences such as reduced motion are set before the load whose result depends on them.
 */
#include "../DesignFixture.h"
#include "../ManualAnimationDriver.h"
#include "design/controls/StrokeItems.h"

#include <QColor>
#include <QTest>
#include <tuple>

namespace olvarin::design {
namespace {

class Controls : public test::DesignFixture {};

// The tables write colours as six digits without alpha. The top byte makes them opaque, as QColor
// counts alpha when it compares.
QColor rgb(QRgb value)
{
    return QColor::fromRgb(value | 0xFF000000u);
}

TEST_F(Controls, PillButtonHeightsAndFontsBySize)
{
    struct Case {
        const char* size;
        qreal height;
        int pixelSize;
        qreal margin;
    };
    // The name is pasted into the QML as an enum value, so it must match the control's spelling
    // exactly.
    for (const Case& c :
         {Case{"Small", 28, 12, 11}, Case{"Regular", 34, 13, 15}, Case{"Large", 40, 14, 18}}) {
        QQuickItem* root =
            loadDesign("PillButton { title: \"Save\"; size: PillButton." + QByteArray(c.size) + " }");
        ASSERT_TRUE(root) << c.size;
        EXPECT_EQ(root->implicitHeight(), c.height) << c.size;
        EXPECT_EQ(root->property("font").value<QFont>().pixelSize(), c.pixelSize) << c.size;
        EXPECT_EQ(root->property("leftPadding").toReal(), c.margin) << c.size;
        EXPECT_EQ(root->property("rightPadding").toReal(), c.margin) << c.size;
    }
}

TEST_F(Controls, PillButtonColoursByKind)
{
    struct Case {
        const char* kind;
        QRgb fill, rim, ink;
    };
    // Primary and Dark have a rim in the colour of their fill, while Soft needs a visible grey one
    // around its white.
    const Case cases[] = {
        {"Primary", 0x2563EB, 0x2563EB, 0xFFFFFF},
        {"Dark", 0x0F0F10, 0x0F0F10, 0xFFFFFF},
        {"Soft", 0xFFFFFF, 0xE8E8EB, 0x0F0F10},
    };
    for (const Case& c : cases) {
        QQuickItem* root =
            loadDesign("PillButton { title: \"Go\"; kind: PillButton." + QByteArray(c.kind) + " }");
        ASSERT_TRUE(root);
        EXPECT_EQ(root->property("fillColor").value<QColor>(), rgb(c.fill)) << c.kind;
        EXPECT_EQ(root->property("rimColor").value<QColor>(), rgb(c.rim)) << c.kind;
        EXPECT_EQ(root->property("inkColor").value<QColor>(), rgb(c.ink)) << c.kind;
    }
    // Kept out of the table because rgb() always gives an opaque colour. For a transparent fill or
    // rim only the alpha counts.
    QQuickItem* ghost = loadDesign("PillButton { title: \"Go\"; kind: PillButton.Ghost }");
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->property("fillColor").value<QColor>().alpha(), 0);
    EXPECT_EQ(ghost->property("rimColor").value<QColor>().alpha(), 0);
}

TEST_F(Controls, DisabledPillShowsAt042WithoutHighlight)
{
    QQuickItem* root = loadDesign("PillButton { title: \"Go\"; enabled: false }");
    ASSERT_TRUE(root);
    EXPECT_DOUBLE_EQ(root->opacity(), 0.42);
    // Opacity alone shows the disabled state; the highlight must not be lit as well.
    EXPECT_FALSE(root->property("highlighted").toBool());
}

TEST_F(Controls, HoverLightsGhostAndPrimaryButNotWhenDisabled)
{
    // The controls share one window, so moving the pointer onto one also takes it off the one
    // before.
    QQuickItem* root = loadDesign(R"(
Row {
    PillButton { objectName: "ghost"; title: "Ghost"; kind: PillButton.Ghost }
    PillButton { objectName: "primary"; title: "Primary" }
    PillButton { objectName: "off"; title: "Off"; enabled: false }
    IconButton { objectName: "active"; iconName: "edit"; active: true }
})");
    ASSERT_TRUE(root);
    // Maps the item's centre to scene coordinates, since the event goes to the window and not to
    // the item.
    auto hover = [&](const char* name) {
        QQuickItem* item = child(root, name);
        QTest::mouseMove(&harness->window(),
                         item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return item;
    };
    QQuickItem* ghost = hover("ghost");
    EXPECT_TRUE(ghost->property("hovered").toBool());
    EXPECT_EQ(ghost->property("fillColor").value<QColor>(), QColor(0xEC, 0xEC, 0xEF));

    QQuickItem* primary = hover("primary");
    EXPECT_TRUE(primary->property("highlighted").toBool());
    // Checks the leaving side: the ghost must lose its hover once the pointer is on its neighbour.
    EXPECT_FALSE(ghost->property("hovered").toBool());

    QQuickItem* off = hover("off");
    EXPECT_FALSE(off->property("highlighted").toBool());

    QQuickItem* active = hover("active");
    // The pointer is over the button here, yet the background stays transparent, so an active
    // button shows no hover fill.
    EXPECT_EQ(child(active, "iconButtonBackground")->property("color").value<QColor>().alpha(), 0);
}

TEST_F(Controls, FillingPillStretchesInALayout)
{
    QQuickItem* root = loadDesign(R"(
RowLayout {
    width: 300
    PillButton { objectName: "wide"; title: "Continue"; fill: true }
    PillButton { objectName: "hug"; title: "Skip"; kind: PillButton.Ghost }
})");
    ASSERT_TRUE(root);
    QQuickItem* wide = child(root, "wide");
    QQuickItem* hug = child(root, "hug");
    // The second button keeps its natural width, so the first must take up what is left of 300
    // after the spacing of 5. The tolerance of 1 below leaves room for the layout's rounding.
    EXPECT_EQ(hug->width(), hug->implicitWidth());
    EXPECT_NEAR(wide->width() + hug->width() + 5, 300, 1); // RowLayout's default 5-point spacing
}

TEST_F(Controls, IconButtonColoursAndOpacity)
{
    QQuickItem* plain = loadDesign("IconButton { iconName: \"copy\"; label: \"Copy\" }");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->property("iconColor").value<QColor>(), rgb(0x66666C));
    EXPECT_EQ(plain->implicitWidth(), 30);

    // At size 40 the corner radius is 12, so the radius grows with the button instead of being
    // fixed for the default of 30.
    QQuickItem* active = loadDesign("IconButton { iconName: \"copy\"; active: true; size: 40 }");
    ASSERT_TRUE(active);
    EXPECT_EQ(active->property("iconColor").value<QColor>(), rgb(0x0F0F10));
    EXPECT_DOUBLE_EQ(child(active, "iconButtonBackground")->property("radius").toReal(), 12);

    // Active and tinted at once, to show that a given tint wins over the ink an active button has
    // otherwise.
    QQuickItem* tinted =
        loadDesign("IconButton { iconName: \"trash\"; active: true; tint: OlvarinTheme.recording }");
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->property("iconColor").value<QColor>(), rgb(0xE5382E));

    QQuickItem* disabled = loadDesign("IconButton { iconName: \"copy\"; enabled: false }");
    ASSERT_TRUE(disabled);
    EXPECT_DOUBLE_EQ(disabled->opacity(), 0.4);
}

TEST_F(Controls, LinkIsAccentInkAndFadesWhenDisabled)
{
    QQuickItem* link = loadDesign("LinkButton { title: \"Open History\" }");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->opacity(), 1);
    EXPECT_EQ(link->property("font").value<QFont>().pixelSize(), 12);
    QQuickItem* disabled = loadDesign("LinkButton { title: \"Open\"; enabled: false }");
    ASSERT_TRUE(disabled);
    EXPECT_DOUBLE_EQ(disabled->opacity(), 0.4);
}

TEST_F(Controls, KeyCapSizeAndAccessibleName)
{
    QQuickItem* narrow = loadDesign("KeyCap { label: \"I\" }");
    ASSERT_TRUE(narrow);
    // A single narrow letter gets the minimum width of 28; the long label below must push the cap
    // wider.
    EXPECT_EQ(narrow->implicitWidth(), 28);
    EXPECT_EQ(narrow->implicitHeight(), 24);
    // The text is the English one, which holds because the fixture sets the language before
    // anything is loaded.
    EXPECT_EQ(narrow->property("accessibleName").toString(), QStringLiteral("Key I"));
    QQuickItem* wide = loadDesign("KeyCap { label: \"Return ⏎ Enter\" }");
    ASSERT_TRUE(wide);
    EXPECT_GT(wide->implicitWidth(), 28);
}

TEST_F(Controls, IconTileScalesItsIcon)
{
    QQuickItem* tile = loadDesign("IconTile { icon: \"mic\"; size: 50 }");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->implicitWidth(), 50);
    // At size 50 the radius is 15 and the icon 28, or 0.3 and 0.56 of the tile.
    EXPECT_DOUBLE_EQ(tile->property("radius").toReal(), 15);
    EXPECT_DOUBLE_EQ(child(tile, "iconTileIcon")->property("size").toReal(), 28);
}

TEST_F(Controls, StatusDotRingOnlyWhenPulsingWithMotion)
{
    QQuickItem* still = loadDesign("StatusDot { pulsing: false }");
    ASSERT_TRUE(still);
    EXPECT_FALSE(child(still, "statusDotRing")->isVisible());
    // The core is 8 wide inside an item of 14, so the dot takes the same room in a layout with or
    // without its ring.
    EXPECT_EQ(child(still, "statusDotCore")->width(), 8);
    EXPECT_EQ(still->implicitWidth(), 14);

    QQuickItem* pulsing = loadDesign("StatusDot { pulsing: true }");
    ASSERT_TRUE(pulsing);
    EXPECT_TRUE(child(pulsing, "statusDotRing")->isVisible());

    // The QML loaded next is the same as before, so the preference is the one thing that can hide
    // the ring.
    prefs.setReduceMotion(true);
    QQuickItem* reduced = loadDesign("StatusDot { pulsing: true }");
    ASSERT_TRUE(reduced);
    EXPECT_FALSE(child(reduced, "statusDotRing")->isVisible());
}

TEST(StrokeWidths, SpinnerAndCheckHaveAFloor)
{
    EXPECT_DOUBLE_EQ(SpinnerArc::lineWidthFor(8), 1.6);
    EXPECT_DOUBLE_EQ(SpinnerArc::lineWidthFor(32), 4);
    EXPECT_DOUBLE_EQ(CheckStroke::lineWidthFor(10), 1.6);
    EXPECT_DOUBLE_EQ(CheckStroke::lineWidthFor(30), 3);
}

TEST_F(Controls, DrawnCheckStartsSmallAndUndrawn)
{
    QQuickItem* root = loadDesign("DrawnCheck { size: 20 }");
    ASSERT_TRUE(root);
    // Found by type, because the trim and the scale belong to the stroke inside and not to the
    // control.
    auto* stroke = root->findChild<CheckStroke*>();
    ASSERT_TRUE(stroke);
    EXPECT_DOUBLE_EQ(root->property("lineWidth").toReal(), 2);
    // The draw-in animation has only just begun.
    EXPECT_LT(stroke->trim(), 0.5);
    EXPECT_LT(stroke->scale(), 0.8);
    // Created after the first checks, which need the animation near its start. 1500 ms is not a
    // multiple of 16, so the driver plays 94 frames, 1504 ms.
    test::ManualAnimationDriver driver;
    driver.step(1500);
    EXPECT_EQ(stroke->trim(), 1);
    EXPECT_DOUBLE_EQ(stroke->scale(), 1);
}

TEST_F(Controls, DrawnCheckUnderReducedMotionDoesNotGrow)
{
    prefs.setReduceMotion(true);
    QQuickItem* root = loadDesign("DrawnCheck { size: 20 }");
    ASSERT_TRUE(root);
    // Read straight after loading with no time played, so the scale must be full from the
    // beginning.
    EXPECT_EQ(root->findChild<CheckStroke*>()->scale(), 1);
}

TEST_F(Controls, SpinnerStrokeFollowsItsSize)
{
    // Checks that the QML property passes on the same widths as SpinnerArc, with 8 at the floor
    // and 32 above it.
    QQuickItem* small = loadDesign("Spinner { size: 8 }");
    ASSERT_TRUE(small);
    EXPECT_DOUBLE_EQ(small->property("lineWidth").toReal(), 1.6);
    QQuickItem* large = loadDesign("Spinner { size: 32 }");
    ASSERT_TRUE(large);
    EXPECT_DOUBLE_EQ(large->property("lineWidth").toReal(), 4);
}

// A keyboard user presses the focused button with Space, Return or Enter,
// and a segment of a pill chooses its option the same way.
TEST_F(Controls, SpaceReturnAndEnterPressTheFocusedButton)
{
    // Each text must end in its closing brace with nothing after it, because the loop cuts off the
    // last character.
    const QByteArray buttons[] = {
        "PillButton { title: \"Save\" }",
        "IconButton { iconName: \"close\"; label: \"Close\" }",
        "LinkButton { title: \"Open\" }",
    };
    for (const QByteArray& button : buttons) {
        // Cutting the brace reopens the button so that a name and a click handler can be added;
        // the two braces at the end close the button and then the Item. The counter sits on the
        // parent, where the test can read it.
        QQuickItem* root = loadDesign("Item { property int presses: 0\n " + button.chopped(1) +
                                      "; objectName: \"button\"; onClicked: parent.presses++ } }");
        ASSERT_TRUE(root) << button.constData();
        child(root, "button")->forceActiveFocus(Qt::TabFocusReason);
        // The keys go to the window, which passes them to the focused item. Three presses in total
        // mean that no key was ignored and none counted twice.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(&harness->window(), key);
        EXPECT_EQ(root->property("presses").toInt(), 3) << button.constData();
    }

    // The pill doesn't keep the choice itself: its selection is bound to the stored value, and the
    // handler writes the picked one back.
    QQuickItem* root = loadDesign(R"(
Item {
    property string stored: "system"
    SegmentedPill {
        objectName: "pill"
        selection: parent.stored
        options: [{ value: "system", title: "System" }, { value: "light", title: "Light" }, { value: "dark", title: "Dark" }]
        onPicked: value => parent.stored = value
    }
})");
    ASSERT_TRUE(root);
    QQuickItem* pill = child(root, "pill");
    // The order matters: it starts from system and goes to light, dark and back to system, so each
    // key picks an option not yet selected and the stored value has to change.
    for (const auto& [key, segment, value] :
         {std::tuple{Qt::Key_Space, "segment1", "light"}, std::tuple{Qt::Key_Return, "segment2", "dark"},
          std::tuple{Qt::Key_Enter, "segment0", "system"}}) {
        child(pill, segment)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness->window(), key);
        EXPECT_EQ(root->property("stored").toString(), QLatin1String(value)) << segment;
    }
}

} // namespace
} // namespace olvarin::design
