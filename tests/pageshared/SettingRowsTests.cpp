/*
 * Loads small QML snippets built from the shared settings components and checks their geometry,
 * visibility and button actions. Rows are found by object name and measured only after a render,
 * because layouts settle when drawn. One sample group serves the layout, permission and rendering
 * tests, and its root property decides which face the first permission control shows.
 */
#include "design/DesignFixture.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

class SettingRows : public DesignFixture {
protected:
    // Loads and lays out the rows (layouts settle when the window is drawn).
    QQuickItem* loadRows(const QByteArray& body, QSize size = {560, 400})
    {
        // The import is put in front of the body, so snippets must not repeat it but may add their
        // own. A failed load gives null, which callers check before looking for children.
        QQuickItem* root = loadDesign("import Olvarin.PageShared\n" + body, size);
        if (root)
            settle(root);
        return root;
    }
    // Drawing once makes pending layout take effect. Call it again after changing a property and
    // before measuring, or positions may be those of the old state.
    void settle(QQuickItem* root) { harness->render(root); }
    static QPointF in(QQuickItem* item, QQuickItem* root) { return item->mapToItem(root, QPointF(0, 0)); }
};

// Only the first control is bound to rows.granted; the second is always granted. The first row has
// no caption and the second a long one, so their heights can be compared. The repeated sentence
// makes sure the caption exceeds one line at this width.
const QByteArray group = R"(
ColumnLayout {
    id: rows
    width: 560
    property bool granted: false
    SettingsGroup {
        Layout.fillWidth: true
        title: "Permissions"
        SettingRow {
            objectName: "plain"
            icon: "mic"
            title: "Microphone"
            PermissionControl { objectName: "control"; granted: rows.granted }
        }
        RowDivider { inset: 68; Layout.fillWidth: true }
        SettingRow {
            objectName: "captioned"
            icon: "keyboard"
            title: "Accessibility"
            caption: "Lets Olvarin paste into the app you were using. Lets Olvarin paste into the app you were using. Lets Olvarin paste into the app you were using."
            PermissionControl { objectName: "grantedControl"; granted: true }
        }
        SettingMessage { objectName: "message"; text: "That shortcut is unavailable. Try another combination." }
    }
}
)";

TEST_F(SettingRows, MessageStartsUnderTheRowTextAndLongCaptionsWrap)
{
    QQuickItem* root = loadRows(group);
    ASSERT_TRUE(root);
    QQuickItem* plain = child(root, "plain");
    QQuickItem* captioned = child(root, "captioned");
    QQuickItem* message = child(root, "message");
    // The row's text column and the message's icon share one leading edge.
    const QQuickItem* title = findItem(plain, QStringLiteral("settingRowTitle"));
    ASSERT_TRUE(title);
    QQuickItem* card = child(root, "settingsGroupCard");
    // Both positions are mapped to the card, since title and icon sit in different parents and
    // their own x values could not be compared. 68 is also the inset given to the divider.
    EXPECT_DOUBLE_EQ(title->mapToItem(card, QPointF(0, 0)).x(), 68);
    EXPECT_DOUBLE_EQ(
        findItem(message, QStringLiteral("settingMessageIcon"))->mapToItem(card, QPointF(0, 0)).x(), 68);
    // Without a caption the row is the tile plus its padding; a long caption
    // wraps and makes the row taller, the control staying centred.
    EXPECT_DOUBLE_EQ(plain->height(), 38 + 24);
    // The plain row is 38 + 24 = 62 high, so the captioned one must be more than 74.
    EXPECT_GT(captioned->height(), plain->height() + 12);
    QQuickItem* control = child(root, "grantedControl");
    // The middle of the control in the row's own coordinates. The check allows one unit either way
    // for rounding.
    const double controlMid = control->mapToItem(captioned, QPointF(0, control->height() / 2)).y();
    EXPECT_NEAR(controlMid, captioned->height() / 2, 1);
}

TEST_F(SettingRows, PermissionControlShowsAllowOrTheGrantedPair)
{
    QQuickItem* root = loadRows(group);
    ASSERT_TRUE(root);
    QQuickItem* control = child(root, "control");
    QQuickItem* allow = findItem(control, QStringLiteral("permissionAllow"));
    QQuickItem* on = findItem(control, QStringLiteral("permissionOn"));
    QQuickItem* open = findItem(control, QStringLiteral("permissionOpenSettings"));
    EXPECT_TRUE(allow->isVisible());
    EXPECT_FALSE(on->isVisible());
    EXPECT_FALSE(open->isVisible());
    // Set on the root, the value reaches the control through its binding, so this also shows that
    // a live control swaps its face without being reloaded.
    root->setProperty("granted", true);
    settle(root);
    EXPECT_FALSE(allow->isVisible());
    EXPECT_TRUE(on->isVisible());
    EXPECT_TRUE(open->isVisible());
    // 8 points between the "On" group and the button.
    EXPECT_DOUBLE_EQ(open->x() - (on->x() + on->width()), 8);
}

TEST_F(SettingRows, BothButtonsCallTheAction)
{
    // The action adds to a counter on the root, and the alias lets the test switch the control to
    // granted from outside.
    QQuickItem* root = loadRows(R"(
Item {
    property int asked: 0
    property alias granted: control.granted
    PermissionControl { id: control; action: () => parent.asked++ }
}
)");
    ASSERT_TRUE(root);
    // Emits the button's signal directly instead of sending a pointer event, so the result doesn't
    // depend on position or layout.
    QMetaObject::invokeMethod(findItem(root, QStringLiteral("permissionAllow")), "clicked");
    root->setProperty("granted", true);
    QMetaObject::invokeMethod(findItem(root, QStringLiteral("permissionOpenSettings")), "clicked");
    // One from each button: a button that did nothing would leave 1, and one that called twice
    // would give 3.
    EXPECT_EQ(root->property("asked").toInt(), 2);
}

TEST_F(SettingRows, RenderInBothLanguagesAndSchemes)
{
    for (bool dark : {false, true}) {
        for (bool burmese : {false, true}) {
            prefs.setDark(dark);
            setBurmese(burmese);
            // Loaded anew for each of the four combinations, after scheme and language are set, so
            // every picture starts in its own state.
            QQuickItem* root = loadRows(group);
            ASSERT_TRUE(root);
            root->setProperty("granted", true);
            // The scheme comes first and then the language, as in setting-rows-dark-my, so no
            // combination overwrites another's picture.
            const QString name = QStringLiteral("setting-rows-%1-%2")
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                          burmese ? QStringLiteral("my") : QStringLiteral("en"));
            EXPECT_FALSE(harness->render(root).isNull());
            harness->renderToPng(root, name);
        }
    }
}

} // namespace
} // namespace olvarin::test
