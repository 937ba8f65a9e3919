/*
 * Exercises small design pieces one at a time: leading for Burmese text, titles, a divider, a
 * notice, an empty state, a keyed cross-fade, and the order and scrolling of keyboard focus. Most
 * tests load a short QML scene and measure the resulting items, while two call plain functions
 * with numbers. The language tests switch with setBurmese, some of them while an item is alive.
 * The cross-fade runs on a driver stepped by hand, and the focus tests send real key presses to
 * the window, so each must first give focus to an item.
 */
#include "../DesignFixture.h"
#include "../ManualAnimationDriver.h"
#include "design/furniture/FocusInView.h"
#include "design/furniture/ScriptLeading.h"

#include <QFont>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>

namespace olvarin::design {
namespace {

class Furniture : public test::DesignFixture {};

TEST(ScriptLeadingMetrics, BurmeseOnly)
{
    // At size 13 the line spacing is 0.35 × 13 = 4.55 and the padding 0.16 × 13 = 2.08. Any other
    // script gets zero for both, which leaves its layout alone.
    const ScriptLeadingMetrics burmese = scriptLeading(13, true);
    EXPECT_DOUBLE_EQ(burmese.lineSpacing, 4.55);
    EXPECT_DOUBLE_EQ(burmese.padding, 2.08);
    const ScriptLeadingMetrics english = scriptLeading(13, false);
    EXPECT_EQ(english.lineSpacing, 0);
    EXPECT_EQ(english.padding, 0);
}

// The raw string hands \n on to QML, which turns it into the line break. The text therefore has
// two lines whatever the font, as long as neither wraps at 200.
const QByteArray twoLines = R"(
Text {
    objectName: "text"
    width: 200
    font.pixelSize: 13
    text: "ပထမ စာကြောင်း\nဒုတိယ စာကြောင်း"
    ScriptLeading.size: 13
})";

TEST_F(Furniture, BurmeseTextGetsLeadingAndLosesItInEnglish)
{
    QQuickItem* english = loadDesign(twoLines);
    ASSERT_TRUE(english);
    // The same Burmese text under English gives the height without leading, and half of it is one
    // natural line. The number is kept because the item is loaded anew below.
    const qreal plainHeight = english->implicitHeight();
    const qreal lineHeight = plainHeight / 2;

    setBurmese(true);
    QQuickItem* text = loadDesign(twoLines);
    ASSERT_TRUE(text);
    EXPECT_DOUBLE_EQ(text->property("topPadding").toReal(), 2.08);
    // Two natural lines, one gap of 4.55 between them, 2.08 above and below.
    EXPECT_NEAR(text->implicitHeight(), 2 * lineHeight + 4.55 + 2 * 2.08, 1);

    // The item is not loaded again here: the one already on screen has to drop its leading when
    // the language changes.
    setBurmese(false);
    EXPECT_EQ(text->property("topPadding").toReal(), 0);
    EXPECT_NEAR(text->implicitHeight(), plainHeight, 0.5);
}

TEST_F(Furniture, SelectableTextGetsTheSameLeading)
{
    const QByteArray body = R"(
TextEdit {
    width: 200
    readOnly: true
    selectByMouse: true
    font.pixelSize: 13
    text: "ပထမ စာကြောင်း\nဒုတိယ စာကြောင်း"
    ScriptLeading.size: 13
})";
    QQuickItem* english = loadDesign(body);
    ASSERT_TRUE(english);
    const qreal plainHeight = english->implicitHeight();

    setBurmese(true);
    QQuickItem* text = loadDesign(body);
    ASSERT_TRUE(text);
    // Two lines have one gap, so the leading adds 4.55 + 4.16 = 8.71 to the plain height.
    EXPECT_NEAR(text->implicitHeight(), plainHeight + 4.55 + 2 * 2.08, 1);
    // A new text keeps the leading.
    text->setProperty("text", QStringLiteral("တစ်\nနှစ်\nသုံး"));
    // Three lines have two gaps, so going back to English must take off 9.1 + 4.16 = 13.26. If the
    // new text had lost its line spacing, the difference would be only the padding.
    const qreal threeLines = text->implicitHeight();
    setBurmese(false);
    EXPECT_NEAR(text->implicitHeight(), threeLines - 2 * 4.55 - 2 * 2.08, 1);
}

TEST_F(Furniture, PageTitleInTheDisplayFontAndShrinksBeforeCutting)
{
    QQuickItem* title = loadDesign("PageTitle { title: \"History\" }");
    ASSERT_TRUE(title);
    const QFont font = title->property("font").value<QFont>();
    EXPECT_EQ(font.pixelSize(), 34);
    EXPECT_EQ(font.family(), QStringLiteral("Poppins"));
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    // QFont keeps letter spacing in steps of 1/64, so -0.6 does not come back exactly; the
    // tolerance is one such step.
    EXPECT_NEAR(font.letterSpacing(), -0.6, 1.0 / 64);
    EXPECT_EQ(title->property("minimumPixelSize").toInt(), 28); // 0.8 × 34, whole pixels
    EXPECT_EQ(title->property("maximumLineCount").toInt(), 1);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("History"));
}

TEST_F(Furniture, TitlesAreTranslated)
{
    setBurmese(true);
    QQuickItem* title = loadDesign("PageTitle { title: \"History\" }");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), tr(QStringLiteral("History")));
    // A missing translation would make tr return the source text and pass the check above, so the
    // title must also differ from the English.
    EXPECT_NE(title->property("text").toString(), QStringLiteral("History"));
}

TEST_F(Furniture, SectionHeadingIsSecondary15)
{
    QQuickItem* heading = loadDesign("SectionHeading { title: \"Shortcut\" }");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->property("font").value<QFont>().pixelSize(), 15);
    EXPECT_EQ(heading->property("color").value<QColor>(), QColor(0x66, 0x66, 0x6C));
}

TEST_F(Furniture, RowDividerStartsAtItsInset)
{
    QQuickItem* root = loadDesign("RowDivider { width: 300; inset: 68 }");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->implicitHeight(), 1);
    const QList<QQuickItem*> line = root->childItems();
    ASSERT_EQ(line.size(), 1);
    EXPECT_EQ(line.first()->x(), 68);
    // The line runs from the inset to the row's right edge: 300 - 68 = 232.
    EXPECT_EQ(line.first()->width(), 232);
}

TEST_F(Furniture, NoticeWrapsLongTextAndKeepsItsTrailingControlClear)
{
    QQuickItem* root = loadDesign(R"(
Notice {
    width: 360
    text: "History changes couldn’t be saved. Your transcripts are still available in this session. Retry before quitting."
    trailing: PillButton { objectName: "retry"; title: "Retry"; kind: PillButton.Soft; size: PillButton.Small }
})");
    ASSERT_TRUE(root);
    QQuickItem* text = child(root, "noticeText");
    QQuickItem* retry = child(root, "retry");
    EXPECT_GT(text->property("lineCount").toInt(), 1);
    // Both edges are mapped to the card, since x values under different parents cannot be compared
    // directly.
    const qreal textRight = text->mapToItem(root, QPointF(text->width(), 0)).x();
    const qreal retryLeft = retry->mapToItem(root, QPointF(0, 0)).x();
    EXPECT_GE(retryLeft - textRight, 8);
    // The button must end at least 10 points before the card's edge, at 350 of 360, with half a
    // point allowed for rounding.
    EXPECT_LE(retry->mapToItem(root, QPointF(retry->width(), 0)).x(), 360 - 10 + 0.5);
}

TEST_F(Furniture, EmptyStateLoadsWithAnExtra)
{
    QQuickItem* root = loadDesign(R"(
EmptyState {
    anchors.fill: parent
    icon: "history"
    title: "No transcripts yet"
    extra: Text { objectName: "hint"; text: "Press Fn to dictate." }
})");
    ASSERT_TRUE(root);
    QQuickItem* title = child(root, "emptyStateTitle");
    EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 20);
    QQuickItem* hint = child(root, "hint");
    // The extra has to stand below the title; both tops are mapped to the root to compare them.
    EXPECT_GT(hint->mapToItem(root, QPointF(0, 0)).y(), title->mapToItem(root, QPointF(0, 0)).y());
}

namespace {
// The instances a replace holds now, oldest first, by their key.
QStringList keysShown(QQuickItem* replace)
{
    // Items given to deleteLater stay in the tree until their deferred delete is delivered, and no
    // event loop runs between the checks. Delivering it here keeps finished instances out of the
    // list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList keys;
    // The instances sit two levels down: each child of the replace is a sheet, and the delegate's
    // item is a child of that sheet.
    for (QQuickItem* sheet : replace->childItems()) {
        for (QQuickItem* item : sheet->childItems()) {
            if (item->objectName() == QStringLiteral("swapped"))
                keys << item->property("key").toString();
        }
    }
    return keys;
}
} // namespace

TEST_F(Furniture, BlurReplaceGivesEachKeyItsOwnInstanceAndLetsTheOldOnesGo)
{
    // Animations advance only when step is called, so the test can look at a fade that has started
    // but not moved. It is created before the scene is loaded so that it is in charge from the
    // first key on.
    test::ManualAnimationDriver animations;
    QQuickItem* replace = loadDesign(R"(
BlurReplace {
    width: 200
    height: 100
    key: "first"
    delegate: Rectangle {
        objectName: "swapped"
        required property var key
        implicitHeight: key.length * 10
    }
})");
    ASSERT_TRUE(replace);
    // The first key is an arrival, not a replacement.
    EXPECT_FALSE(replace->property("running").toBool());
    EXPECT_EQ(keysShown(replace), QStringList{QStringLiteral("first")});
    // The delegate is 10 high per letter of its key, so the height tells which instance sets the
    // size: "first" gives 50, "second!" 70 and "fourth" 60.
    EXPECT_EQ(replace->implicitHeight(), 50);
    // A QPointer turns null when its object is destroyed, which later shows that the old instance
    // was deleted and not merely hidden.
    QPointer<QQuickItem> first = replace->property("current").value<QQuickItem*>();
    ASSERT_TRUE(first);
    // The fade acts on the sheet around the instance, so the opacity is read from the parent.
    EXPECT_EQ(first->parentItem()->opacity(), 1);

    // The new one takes the size at once and fades in over the old one,
    // which can no longer be used while it leaves.
    replace->setProperty("key", QStringLiteral("second!"));
    EXPECT_EQ(keysShown(replace), (QStringList{QStringLiteral("first"), QStringLiteral("second!")}));
    EXPECT_EQ(replace->implicitHeight(), 70);
    EXPECT_TRUE(replace->property("running").toBool());
    EXPECT_FALSE(first->isEnabled());
    QQuickItem* second = replace->property("current").value<QQuickItem*>();
    EXPECT_LT(second->parentItem()->opacity(), 1);
    // Long enough for the whole fade, after which running is false and the old instance is gone.
    animations.step(2000);
    EXPECT_FALSE(replace->property("running").toBool());
    EXPECT_EQ(keysShown(replace), QStringList{QStringLiteral("second!")});
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(second->parentItem()->opacity(), 1);

    // Quick changes: one replaced while it still comes in leaves as well,
    // and only the last stays.
    replace->setProperty("key", QStringLiteral("third"));
    animations.step(48);
    replace->setProperty("key", QStringLiteral("fourth"));
    // Only the last two keys are compared, because "second!" may still be on its way out at this
    // point.
    EXPECT_EQ(keysShown(replace).mid(keysShown(replace).size() - 2),
              (QStringList{QStringLiteral("third"), QStringLiteral("fourth")}));
    animations.step(2000);
    EXPECT_EQ(keysShown(replace), QStringList{QStringLiteral("fourth")});
    EXPECT_EQ(replace->implicitHeight(), 60);
    EXPECT_EQ(test::qmlWarningCount(), 0);
}

// Where Tab goes next from each of the box's children in turn, starting at
// the first child in the box's order.
QStringList tabWalk(QQuickWindow* window, QQuickItem* box)
{
    QStringList names;
    // The walk starts at the first entry of childItems, so the expected names also depend on that
    // list's order. The box must have at least one child, as constFirst needs a list that is not
    // empty.
    box->childItems().constFirst()->forceActiveFocus();
    for (qsizetype i = 0; i < box->childItems().size(); ++i) {
        // The name is taken before Tab is pressed, so the starting child is included and the place
        // the last Tab leads to is not.
        names << window->activeFocusItem()->objectName();
        QTest::keyClick(window, Qt::Key_Tab);
    }
    return names;
}

TEST_F(Furniture, PositionTabOrderLetsTabVisitChildrenAsTheyStand)
{
    QQuickItem* root = loadDesign(R"(
Item {
    Item {
        id: box
        objectName: "box"
        anchors.fill: parent
        Rectangle { objectName: "bottom"; y: 200; width: 50; height: 40; activeFocusOnTab: true }
        Rectangle { objectName: "top right"; x: 100; width: 50; height: 40; activeFocusOnTab: true }
        Rectangle { objectName: "middle"; y: 100; width: 50; height: 40; activeFocusOnTab: true }
        Rectangle { objectName: "top left"; width: 50; height: 40; activeFocusOnTab: true }
    }
    PositionTabOrder { target: box }
})");
    ASSERT_TRUE(root);
    QQuickItem* box = child(root, "box");
    // Pending events are handled first, so that the order is settled before the walk begins.
    QCoreApplication::processEvents();
    // The order is by y, then by x. "top left" and "top right" share y 0 and are told apart by x 0
    // and 100, although "top left" is declared last.
    EXPECT_EQ(tabWalk(&harness->window(), box), (QStringList{"top left", "top right", "middle", "bottom"}));

    // A child that moves, as a list's row taken from its pool does, takes
    // its new place in the walk.
    child(root, "bottom")->setY(50);
    QCoreApplication::processEvents();
    // At y 50 "bottom" stands between the top row at 0 and "middle" at 100, so those two change
    // places.
    EXPECT_EQ(tabWalk(&harness->window(), box), (QStringList{"top left", "top right", "bottom", "middle"}));
}

TEST(ContentYShowing, MovesTheLeastThatShowsTheSpan)
{
    struct Case {
        const char* name;
        qreal contentY, top, bottom, expected;
    };
    // A view 100 high over content that scrolls from 0 to 400.
    const std::vector<Case> cases = {
        {"already shown", 50, 60, 90, 50},
        {"below the fold", 0, 150, 180, 80},
        {"above the view", 200, 120, 150, 120},
        {"partly shown at the bottom", 0, 90, 120, 20},
        {"taller than the view shows its top", 0, 150, 300, 150},
        {"reaching past the end stops at the end", 0, 480, 520, 400},
        {"above the start stops at the start", 50, -20, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contentYShowing(c.contentY, 100, c.top, c.bottom, 0, 400), c.expected) << c.name;
}

TEST_F(Furniture, FocusInViewScrollsTabbedControlsIntoView)
{
    // Twelve rows of 50 make 600 of content in a view of 120. Only the first two rows fit whole at
    // the start, so from row2 on each Tab needs a scroll.
    QQuickItem* root = loadDesign(R"(
Flickable {
    id: list
    objectName: "list"
    width: 200
    height: 120
    contentHeight: column.height
    Column {
        id: column
        Repeater {
            model: 12
            Rectangle { objectName: "row" + index; width: 200; height: 50; activeFocusOnTab: true }
        }
    }
    FocusInView { view: list }
})",
                                  {200, 120});
    ASSERT_TRUE(root);
    child(root, "row0")->forceActiveFocus();
    for (int press = 1; press < 12; ++press) {
        QTest::keyClick(&harness->window(), Qt::Key_Tab);
        QQuickItem* focused = harness->window().activeFocusItem();
        ASSERT_EQ(focused->objectName(), QStringLiteral("row%1").arg(press));
        // Mapped to the Flickable and not to its content, so the scroll position is already
        // counted in and the visible range is 0 to 120.
        const QRectF shown = focused->mapRectToItem(root, focused->boundingRect());
        EXPECT_GE(shown.top(), 0) << press;
        EXPECT_LE(shown.bottom(), root->height()) << press << ": the focused row is below the fold";
    }
    // Back up from the end: each row above the view comes down into it.
    for (int press = 10; press >= 0; --press) {
        QTest::keyClick(&harness->window(), Qt::Key_Backtab);
        const QRectF shown = harness->window().activeFocusItem()->mapRectToItem(
            root, harness->window().activeFocusItem()->boundingRect());
        EXPECT_GE(shown.top(), 0) << press << ": the focused row is above the view";
    }
    // row0 starts at the very top of the content, so it is shown whole only when the view has
    // scrolled back to exactly 0.
    EXPECT_EQ(root->property("contentY").toReal(), 0);
}

} // namespace
} // namespace olvarin::design
