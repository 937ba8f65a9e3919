#include "DesignFixture.h"
#include "support/TestEnvironment.h"

#include <QImage>

namespace olvarin::design {
namespace {

// Every control and furniture piece on one page, for looking at.
const QByteArray gallery = R"(
Rectangle {
    id: page
    width: 760
    height: 620
    color: OlvarinTheme.window

    Column {
        x: 24
        y: 20
        spacing: 14

        Row {
            spacing: 10
            PillButton { title: "Primary"; iconName: "mic" }
            PillButton { title: "Dark"; kind: PillButton.Dark }
            PillButton { title: "Soft"; kind: PillButton.Soft; iconName: "copy" }
            PillButton { title: "Ghost"; kind: PillButton.Ghost }
            PillButton { title: "Disabled"; enabled: false }
        }
        Row {
            spacing: 10
            PillButton { title: "Small"; size: PillButton.Small; kind: PillButton.Soft }
            PillButton { title: "Regular"; size: PillButton.Regular; kind: PillButton.Soft }
            PillButton { title: "Large"; size: PillButton.Large; kind: PillButton.Soft }
            PillButton { title: "Copy"; size: PillButton.Large; iconName: "copy" }
        }
        Row {
            spacing: 10
            IconButton { iconName: "copy"; label: "Copy" }
            IconButton { iconName: "edit"; label: "Edit"; active: true }
            IconButton { iconName: "trash"; label: "Delete"; tint: OlvarinTheme.recording }
            IconButton { iconName: "more"; label: "More"; enabled: false }
            LinkButton { title: "Open History"; anchors.verticalCenter: parent.verticalCenter }
            LinkButton { title: "Undo"; enabled: false; anchors.verticalCenter: parent.verticalCenter }
        }
        Row {
            spacing: 10
            KeyCap { label: "Fn" }
            KeyCap { label: "⌃ ⌥ Space" }
            KeyCap { label: "Esc" }
            IconTile { icon: "mic"; size: 32 }
            IconTile { icon: "keyboard"; size: 32; tint: OlvarinTheme.onAccent; fill: OlvarinTheme.accent }
            StatusDot { color: OlvarinTheme.positive; anchors.verticalCenter: parent.verticalCenter }
            StatusDot { color: OlvarinTheme.recording; pulsing: true; anchors.verticalCenter: parent.verticalCenter }
            Spinner { size: 16; anchors.verticalCenter: parent.verticalCenter }
            Spinner { size: 32; color: OlvarinTheme.accent }
            DrawnCheck { size: 16; drawn: true; anchors.verticalCenter: parent.verticalCenter }
            DrawnCheck { size: 28; drawn: true; color: OlvarinTheme.ink }
        }
        Row {
            spacing: 24
            CardSurface {
                width: 200
                height: 70
                radius: 18
                Text { anchors.centerIn: parent; text: "Card"; color: OlvarinTheme.ink }
            }
            Column {
                spacing: 4
                Repeater {
                    model: 5
                    Rectangle { width: 120; height: 10; radius: 3; color: OlvarinTheme.heat[index] }
                }
            }
        }
    }
}
)";

class Gallery : public test::DesignFixture {
protected:
    void renderGallery(const QString& name)
    {
        QQuickItem* root = loadDesign(gallery, {760, 620});
        ASSERT_TRUE(root);
        const QImage image = harness->render(root);
        ASSERT_FALSE(image.isNull());
        harness->renderToPng(root, name);
        EXPECT_EQ(test::qmlWarningCount(), 0);
    }
};

TEST_F(Gallery, ControlsLight)
{
    renderGallery(QStringLiteral("gallery-controls-light"));
}

TEST_F(Gallery, ControlsDark)
{
    prefs.setDark(true);
    renderGallery(QStringLiteral("gallery-controls-dark"));
}

} // namespace
} // namespace olvarin::design
