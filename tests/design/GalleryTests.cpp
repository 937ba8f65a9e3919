/*
 * Renders one long QML page of the design controls in four looks, light and dark in English and in
 * Burmese, and saves each picture under its own name for a person to judge. What is checked
 * automatically is small: the page loads, the image is not null and no QML warning was counted. A
 * test first sets the language and the desktop preference on the fixture, then calls the shared
 * render method, which loads the page, runs its animations forward and takes the picture. That
 * order matters, because the page is loaded with whatever the fixture holds at that moment.
 */
#include "DesignFixture.h"
#include "ManualAnimationDriver.h"
#include "design/theme/OlvarinTheme.h"
#include "support/TestEnvironment.h"

#include <QImage>

namespace olvarin::design {
namespace {

// Every control and furniture piece on one page, for looking at.
const QByteArray gallery = R"(
Rectangle {
    id: page
    width: 760
    height: 1000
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
        Row {
            spacing: 16
            SegmentedPill {
                selection: "dark"
                options: [{ value: "system", title: "System" }, { value: "light", title: "Light" }, { value: "dark", title: "Dark" }]
                icons: ({ "system": "computerPhoneSync", "light": "sun", "dark": "moon" })
            }
            SegmentedPill {
                selection: "my"
                options: [{ value: "en", title: "English" }, { value: "my", title: "Burmese" }]
            }
            SegmentedPill {
                enabled: false
                selection: "none"
                options: [{ value: true, title: "On" }, { value: false, title: "Off" }]
            }
        }
        Row {
            spacing: 24
            LiveVoiceWave {
                height: 30; bars: 15; barWidth: 3; spacing: 2.5
                color: OlvarinTheme.ink
                voice: VoiceLevel { target: 0.7 }
            }
            LiveVoiceWave {
                height: 30; bars: 13; barWidth: 3; spacing: 2.5
                color: OlvarinTheme.ink
                voice: VoiceLevel { target: 0 }
            }
            LiveVoiceWave {
                height: 30; bars: 21; barWidth: 3; spacing: 2.5
                color: OlvarinTheme.accent
                mode: LiveVoiceWave.Thinking
            }
            Rectangle {
                width: 120; height: 44; radius: 22
                color: OlvarinTheme.rail
                LiveVoiceWave {
                    anchors.centerIn: parent
                    height: 24; bars: 15; barWidth: 3; spacing: 2.5
                    color: OlvarinTheme.railInk
                    voice: VoiceLevel { target: 1 }
                }
            }
        }
        PageTitle { title: "History"; width: 400 }
        SectionHeading { title: "Shortcut" }
        Column {
            width: 420
            Text { text: "Settings row"; color: OlvarinTheme.ink; height: 28; verticalAlignment: Text.AlignVCenter }
            RowDivider { width: parent.width; inset: 68 }
            Text { text: "Another row"; color: OlvarinTheme.ink; height: 28; verticalAlignment: Text.AlignVCenter }
        }
        Notice {
            width: 520
            text: "History changes couldn’t be saved. Your transcripts are still available in this session. Retry before quitting."
            trailing: PillButton { title: "Retry"; kind: PillButton.Soft; size: PillButton.Small }
        }
        Notice {
            width: 520
            icon: "trash"
            tint: OlvarinTheme.secondary
            text: "Transcript deleted"
            trailing: LinkButton { title: "Undo" }
        }
        EmptyState {
            width: 520
            height: 200
            icon: "history"
            title: "No transcripts yet"
            extra: Text { text: "Dictate with Fn."; color: OlvarinTheme.secondary }
        }
    }
}
)";

// Takes the settings, the translator and the fake preferences from DesignFixture. GoogleTest
// builds a new fixture for each test, so a dark or Burmese setting doesn't reach the next one.
class Gallery : public test::DesignFixture {
protected:
    // The name identifies the saved picture, so two tests must not share one. The ASSERT lines
    // return from this method alone and not from the calling test, so anything added to a test
    // after the call would still run when the page failed to load.
    void renderGallery(const QString& name)
    {
        // Done before the load, so the page's text can be laid out with these fonts from the
        // start.
        OlvarinTheme::registerFonts();
        // The size repeats the width and height written in the page itself; change them together,
        // or the page and the area it is loaded into no longer match. The load also replaces the
        // harness, which is why the harness is used only after this line.
        QQuickItem* root = loadDesign(gallery, {760, 1000});
        ASSERT_TRUE(root);
        // Let arrivals and drawn checks finish before the picture is taken.
        test::ManualAnimationDriver driver;
        // 2000 ms in frames of 16 ms is exactly 125 frames. The time is played, not waited for.
        // The driver stays installed until this method returns, so animation time also stands
        // still while the pictures are taken.
        driver.step(2000);
        // Rendered once in memory first, so a failed render stops here and no picture is saved
        // under the name.
        const QImage image = harness->render(root);
        ASSERT_FALSE(image.isNull());
        harness->renderToPng(root, name);
        // Asked last, so warnings raised while loading, animating or drawing the page have had
        // their chance to be counted. A misspelt property or a failed binding shows up here even
        // when the picture looks right.
        EXPECT_EQ(test::qmlWarningCount(), 0);
    }
};

// Sets nothing, so it relies on the fake preferences starting out light and on the fixture
// choosing English.
TEST_F(Gallery, ControlsLight)
{
    renderGallery(QStringLiteral("gallery-controls-light"));
}

TEST_F(Gallery, ControlsDark)
{
    // Has to come before the render, since the preferences are handed to the engine when the page
    // is loaded.
    prefs.setDark(true);
    renderGallery(QStringLiteral("gallery-controls-dark"));
}

TEST_F(Gallery, ControlsBurmeseLight)
{
    // No harness exists yet, so this only changes the language and skips the retranslation. The
    // page is then loaded in Burmese from the start, through the translator the fixture has
    // already installed.
    setBurmese(true);
    renderGallery(QStringLiteral("gallery-controls-burmese-light"));
}

TEST_F(Gallery, ControlsBurmeseDark)
{
    // The two settings are independent, so their order is free as long as both precede the render.
    setBurmese(true);
    prefs.setDark(true);
    renderGallery(QStringLiteral("gallery-controls-burmese-dark"));
}

} // namespace
} // namespace olvarin::design
