/*
 * Drives a SegmentedPill loaded from inline QML with mouse clicks and reads back its properties
 * and geometry. Tests that need a particular owner for the value, or no position and no alias,
 * write their own scene; the others share loadPill and can append lines to the pill's body.
 * Segments are found by object names numbered in option order, the thumb by its own. The checks
 * keep three things apart: the value the owner holds, the selectedIndex the pill derives from it,
 * and the place of the thumb, which may arrive later and is therefore polled.
 */
#include "../DesignFixture.h"

#include <QQmlProperty>
#include <QTest>

namespace olvarin::design {
namespace {

class SegmentedPill : public test::DesignFixture {
protected:
    // extra is pasted as text after the pill's own bindings, so it must be valid QML in that place
    // and must not set a property already set above, which QML rejects. It can use the id host to
    // reach the calls list on the root.
    QQuickItem* loadPill(const QByteArray& extra = {})
    {
        return loadDesign(R"(
Item {
    id: host
    property var calls: []
    property alias pill: pill
    SegmentedPill {
        id: pill
        objectName: "pill"
        x: 20
        y: 30
        selection: "system"
        options: [
            { value: "system", title: "System" },
            { value: "light", title: "Light" },
            { value: "dark", title: "Dark" }
        ]
        icons: ({ "light": "sun", "dark": "moon" })
        )" + extra + R"(
    }
})");
    }

    void click(QQuickItem* item)
    {
        // Going through scene coordinates makes the click land on the item wherever its parents
        // place it. toPoint rounds to whole pixels, so the press can be up to half a pixel off the
        // exact centre on each axis.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness->window(), Qt::LeftButton, {}, centre.toPoint());
    }
};

TEST_F(SegmentedPill, TapWithoutChooseSelectsAndMovesTheThumb)
{
    // The caller keeps the value, as every page does.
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
    QQuickItem* thumb = child(pill, "segmentedThumb");
    EXPECT_TRUE(thumb->isVisible());
    EXPECT_EQ(pill->property("selectedIndex").toInt(), 0);

    click(child(pill, "segment2"));
    EXPECT_EQ(root->property("stored").toString(), QStringLiteral("dark"));
    EXPECT_EQ(pill->property("selectedIndex").toInt(), 2);
    // A segment's x is counted from the row inside the 3-point margin, the thumb's from the pill,
    // hence the + 3. The position is polled because the thumb takes time to get there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return thumb->x() == child(pill, "segment2")->x() + 3; }, 2000))
        << "the thumb glides under the chosen segment";
}

// The pill shows the caller's value at all times: a tap reports the choice
// and leaves the value to its owner, so a later change of that value (a
// page resetting its filter, the language changed elsewhere) still shows,
// and a choice the owner refuses does not.
TEST_F(SegmentedPill, FollowsTheCallersValueAfterATap)
{
    QQuickItem* root = loadDesign(R"(
Item {
    property string stored: "system"
    property bool refuse: false
    SegmentedPill {
        objectName: "pill"
        selection: parent.stored
        options: [{ value: "system", title: "System" }, { value: "light", title: "Light" }, { value: "dark", title: "Dark" }]
        onPicked: value => { if (!parent.refuse) parent.stored = value }
    }
})");
    ASSERT_TRUE(root);
    QQuickItem* pill = child(root, "pill");
    click(child(pill, "segment1"));
    EXPECT_EQ(pill->property("selectedIndex").toInt(), 1);
    // This reaches the pill only while its binding to parent.stored is alive. If the tap had
    // assigned selection inside the pill, the binding would be gone and the index would stay at 1.
    root->setProperty("stored", QStringLiteral("system"));
    EXPECT_EQ(pill->property("selectedIndex").toInt(), 0) << "the owner's change shows after a tap";
    // The index could be right while the drawn title kept its old weight, so the font is checked
    // as well.
    EXPECT_TRUE(child(child(pill, "segment0"), "segmentTitle")->property("font").value<QFont>().weight() ==
                QFont::DemiBold);

    // stored is "system" again by now, so the index has to stay 0 after the refused tap on "dark".
    root->setProperty("refuse", true);
    click(child(pill, "segment2"));
    EXPECT_EQ(pill->property("selectedIndex").toInt(), 0) << "a refused choice is not shown";
}

TEST_F(SegmentedPill, TapWithChooseReportsTheCentreAndLeavesTheSelection)
{
    // concat flattens one level, so the doubled brackets add one [value, x, y] entry per call
    // instead of three loose values. Assigning the new list replaces the old one as a whole.
    QQuickItem* root = loadPill(
        "choose: function(value, point) { host.calls = host.calls.concat([[value, point.x, point.y]]) }");
    ASSERT_TRUE(root);
    QQuickItem* pill = child(root, "pill");
    QQuickItem* light = child(pill, "segment1");
    click(light);
    // The already selected segment still reports.
    click(child(pill, "segment0"));

    EXPECT_EQ(pill->property("selection").toString(), QStringLiteral("system"));
    const QVariantList calls = root->property("calls").toList();
    ASSERT_EQ(calls.size(), 2);
    const QVariantList first = calls.at(0).toList();
    EXPECT_EQ(first.at(0).toString(), QStringLiteral("light"));
    // The expected point is the segment's centre in scene coordinates. The pill stands at 20, 30,
    // so a point local to the segment or to the pill would not match.
    const QPointF centre = light->mapToScene(QPointF(light->width() / 2, light->height() / 2));
    EXPECT_DOUBLE_EQ(first.at(1).toDouble(), centre.x());
    EXPECT_DOUBLE_EQ(first.at(2).toDouble(), centre.y());
    EXPECT_EQ(calls.at(1).toList().at(0).toString(), QStringLiteral("system"));
}

TEST_F(SegmentedPill, NoThumbWhenNothingMatches)
{
    QQuickItem* root = loadPill();
    ASSERT_TRUE(root);
    QQuickItem* pill = child(root, "pill");
    pill->setProperty("selection", QStringLiteral("sepia"));
    // No option has the value "sepia", which gives -1, and the thumb then hides instead of staying
    // under the last match.
    EXPECT_EQ(pill->property("selectedIndex").toInt(), -1);
    EXPECT_FALSE(child(pill, "segmentedThumb")->isVisible());
}

TEST_F(SegmentedPill, MarginsWithAndWithoutIcon)
{
    QQuickItem* root = loadPill();
    ASSERT_TRUE(root);
    QQuickItem* pill = child(root, "pill");
    QQuickItem* plain = child(pill, "segment0");
    QQuickItem* withIcon = child(pill, "segment1");
    EXPECT_EQ(plain->property("leftPadding").toReal(), 14);
    EXPECT_EQ(plain->property("rightPadding").toReal(), 14);
    // An icon takes 3 off the left padding only: 14 becomes 11, while the right side keeps its 14.
    EXPECT_EQ(withIcon->property("leftPadding").toReal(), 11);
    EXPECT_EQ(withIcon->property("rightPadding").toReal(), 14);
    EXPECT_EQ(plain->height(), 28);
    // A 28-point segment with the 3-point margin above and below: 3 + 28 + 3 = 34.
    EXPECT_EQ(pill->implicitHeight(), 34);
    // Segments sit 2 points apart inside a 3-point margin.
    EXPECT_EQ(plain->mapToItem(pill, QPointF(0, 0)), QPointF(3, 3));
    EXPECT_EQ(withIcon->mapToItem(pill, QPointF(0, 0)).x(), 3 + plain->width() + 2);
}

// A pill given more width than its segments need (a layout rounds its
// width up, a row stretches it) shares the rest out: the segments fill the
// track to its end, none shorter than its text needs, and none runs past it.
TEST_F(SegmentedPill, SegmentsFillTheTrackAtAnyWidthItIsGiven)
{
    QQuickItem* root = loadDesign(R"(
Item {
    SegmentedPill {
        objectName: "pill"
        selection: "dark"
        options: [{ value: "system", title: "Follow the system" }, { value: "light", title: "Light" },
                  { value: "dark", title: "D" }]
        icons: ({ "light": "sun", "dark": "moon" })
    }
})");
    ASSERT_TRUE(root);
    QQuickItem* pill = child(root, "pill");
    // Read once before any width is set, so that every step of the loop starts from the same base.
    const qreal natural = pill->property("naturalWidth").toReal();
    ASSERT_GT(natural, 0);
    // Where the last segment ends once the row has placed them.
    const auto segmentsEnd = [&] {
        QQuickItem* last = child(pill, "segment2");
        return last->mapToItem(pill, QPointF(last->width(), 0)).x();
    };
    // An exact fit, fractions and whole points such as rounding leaves over, a clear stretch, and
    // finally twice the natural width.
    for (const qreal extra : {0.0, 0.6, 1.0, 12.0, natural}) {
        pill->setWidth(natural + extra);
        // The 3 is the margin on the right, so the last segment must end that far before the pill
        // does. The small tolerance absorbs the error of adding up fractional widths.
        EXPECT_TRUE(QTest::qWaitFor([&] { return qAbs(segmentsEnd() + 3 - pill->width()) < 0.01; }, 1000))
            << "the segments end at " << segmentsEnd() << " on a track of " << pill->width() - 3 << ", "
            << extra << " wider";
        for (int i = 0; i < 3; ++i) {
            QQuickItem* segment = child(pill, "segment" + QByteArray::number(i));
            EXPECT_GE(segment->width(), segment->implicitWidth())
                << "segment " << i << ", " << extra << " wider";
        }
        QQuickItem* thumb = child(pill, "segmentedThumb");
        // The selection is "dark", the last segment, so the thumb's right edge is the one that
        // could run past the track.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return thumb->x() + thumb->width() <= pill->width() - 3 + 0.01; }, 2000))
            << "the thumb stays on the track, " << extra << " wider";
    }
}

TEST_F(SegmentedPill, DisabledPillIsHalfOpaqueAndIgnoresTaps)
{
    // The line lands on the pill itself, and in Qt Quick a disabled item disables its children
    // too, so the segments take no clicks.
    QQuickItem* root = loadPill("enabled: false");
    ASSERT_TRUE(root);
    QQuickItem* pill = child(root, "pill");
    EXPECT_DOUBLE_EQ(pill->opacity(), 0.5);
    click(child(pill, "segment2"));
    EXPECT_EQ(pill->property("selection").toString(), QStringLiteral("system"));
}

TEST_F(SegmentedPill, SelectedSegmentIsInkAndSemibold)
{
    QQuickItem* root = loadPill();
    ASSERT_TRUE(root);
    QQuickItem* pill = child(root, "pill");
    // loadPill selects "system", the first option, which makes segment0 the chosen one and
    // segment1 an unselected one to compare with.
    QQuickItem* chosen = child(pill, "segment0");
    QQuickItem* other = child(pill, "segment1");
    EXPECT_EQ(chosen->property("ink").value<QColor>(), QColor(0x0F, 0x0F, 0x10));
    EXPECT_EQ(other->property("ink").value<QColor>(), QColor(0x66, 0x66, 0x6C));
    EXPECT_EQ(chosen->property("font").value<QFont>().weight(), QFont::DemiBold);
    EXPECT_EQ(other->property("font").value<QFont>().weight(), QFont::Medium);
}

} // namespace
} // namespace olvarin::design
