/*
 * Tests the theme picker first as plain state and then as a drawn QML item, and ends with the rule
 * that locks the sidebar's page rows. The state tests call the setters and pick directly, then
 * read back the order, tooltips and signals. The view tests load a small scene, take the state
 * object out of it and advance time by hand, so a moment in the middle of a movement can be
 * checked without racing a real clock. They renew that clock before each change they measure.
 */
#include "design/DesignFixture.h"
#include "design/ManualAnimationDriver.h"
#include "window/sidebar/RecorderCardState.h"
#include "window/sidebar/ThemePickerState.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace olvarin::window {
namespace {

TEST(ThemePicker, ShowsTheOthersBeforeTheCurrentOptionWhileOpen)
{
    struct Case {
        QString selection;
        bool open;
        QStringList shown;
    };
    // The fixed order is system, light, dark. While open, the current option is taken out of it
    // and put last, so "light" gives system, dark, light; while closed, the current option is all
    // that is left.
    const Case cases[] = {
        {"system", false, {"system"}},
        {"light", true, {"system", "dark", "light"}},
        {"dark", true, {"system", "light", "dark"}},
        // A stored value the picker does not know shows System as current.
        {"sepia", false, {"system"}},
        {"sepia", true, {"light", "dark", "system"}},
    };
    for (const Case& c : cases) {
        ThemePickerState picker;
        picker.setSelection(c.selection);
        picker.setOpen(c.open);
        EXPECT_EQ(picker.shownIds(), c.shown) << c.selection.toStdString() << c.open;
    }
}

TEST(ThemePicker, TooltipsNameTheThemeOnlyOnTheClosedCurrentOption)
{
    ThemePickerState picker;
    picker.setSelection(QStringLiteral("dark"));
    // Closed, the single option stands for the whole picker, so its tooltip says what it is for.
    // Night is the displayed name of the id "dark".
    EXPECT_EQ(picker.tooltip(QStringLiteral("dark")), QStringLiteral("Theme: Night"));
    picker.setOpen(true);
    EXPECT_EQ(picker.tooltip(QStringLiteral("dark")), QStringLiteral("Night"));
    EXPECT_EQ(picker.tooltip(QStringLiteral("system")), QStringLiteral("System"));
}

TEST(ThemePicker, AccessibilityStepsGoAround)
{
    struct Case {
        QString selection;
        int step;
        QString chosen;
    };
    // Steps follow the fixed order system, light, dark and not the order on screen. A step of 1
    // from "dark" wraps to "system", and -1 from "system" wraps to "dark". The unknown "sepia"
    // counts as system, so a step of 1 gives "light".
    const Case cases[] = {
        {"light", 1, "dark"},    {"dark", 1, "system"}, {"system", -1, "dark"},
        {"light", -1, "system"}, {"sepia", 1, "light"},
    };
    for (const Case& c : cases) {
        ThemePickerState picker;
        picker.setSelection(c.selection);
        EXPECT_EQ(picker.stepped(c.step), c.chosen) << c.selection.toStdString() << c.step;
    }
}

TEST(ThemePicker, ClickingTheCurrentOptionTogglesOthersChooseFromTheirCentre)
{
    ThemePickerState picker;
    picker.setSelection(QStringLiteral("light"));
    QSignalSpy chosen(&picker, &ThemePickerState::chosen);
    picker.pick(QStringLiteral("light"));
    EXPECT_TRUE(picker.open());
    picker.pick(QStringLiteral("light"));
    EXPECT_FALSE(picker.open());
    // Picking the current option only opens or closes the picker; announcing it as chosen would
    // report a choice that changes nothing.
    EXPECT_EQ(chosen.count(), 0);

    picker.setOpen(true);
    picker.setFrame(QStringLiteral("dark"), QRectF(100, 600, 36, 36));
    picker.pick(QStringLiteral("dark"));
    EXPECT_FALSE(picker.open());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("dark"));
    // The centre of the reported frame: 100 + 36 / 2 = 118 and 600 + 36 / 2 = 618.
    EXPECT_EQ(chosen[0][1].toPointF(), QPointF(118, 618));
    // An option that never reported its frame is chosen from (0, 0).
    picker.pick(QStringLiteral("system"));
    EXPECT_EQ(chosen[1][1].toPointF(), QPointF(0, 0));
}

TEST(ThemePicker, MovementsFollowTheSpringOfWhatLastChanged)
{
    // Opening and closing use the hover spring, a new selection the appear
    // spring; the choice must be known before the change is announced.
    ThemePickerState picker;
    bool movedAtAnnouncement = false;
    // The flag is copied while the signal is being handled. Reading it only afterwards could not
    // tell whether it was set before or after the announcement.
    QObject::connect(&picker, &ThemePickerState::changed,
                     [&] { movedAtAnnouncement = picker.selectionMoved(); });
    struct Step {
        const char* what;
        std::function<void()> change;
        bool selectionMoved;
    };
    // Each step starts from the state the one before it left, so the rows cannot be reordered:
    // picking "dark" closes the picker only because the previous step made it the current option.
    const Step steps[] = {
        {"open", [&] { picker.setOpen(true); }, false},
        {"choose while open", [&] { picker.setSelection(QStringLiteral("dark")); }, true},
        {"close", [&] { picker.pick(QStringLiteral("dark")); }, false},
        {"choose while closed", [&] { picker.setSelection(QStringLiteral("light")); }, true},
        {"open again", [&] { picker.pick(QStringLiteral("light")); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(movedAtAnnouncement, step.selectionMoved) << step.what;
        EXPECT_EQ(picker.selectionMoved(), step.selectionMoved) << step.what;
    }
}

// The picker as the sidebar shows it, driven by a hand-stepped clock.
class ThemePickerView : public test::DesignFixture {
protected:
    QQuickItem* load(const char* selection)
    {
        // The selection is pasted into the QML source as a string literal, so it must not contain
        // quotes or backslashes.
        QQuickItem* root = loadDesign("import Olvarin.Window\n"
                                      "Rectangle {\n"
                                      "    color: OlvarinTheme.sidebar\n"
                                      "    ThemePicker {\n"
                                      "        objectName: \"picker\"\n"
                                      "        anchors.right: parent.right\n"
                                      "        anchors.rightMargin: 14\n"
                                      "        anchors.verticalCenter: parent.verticalCenter\n"
                                      "        selection: \"" +
                                          QByteArray(selection) + "\"\n    }\n}\n",
                                      {160, 64});
        // Each load builds its own picker, so the state is looked up again. If loading fails, the
        // pointer keeps its earlier value, which is why the tests check root as well as state.
        if (root)
            state = root->findChild<ThemePickerState*>();
        // Installed once the window has drawn, after its render loop
        // installed its own.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&harness->window())) << "the picker's window never showed";
        // The spy starts before the update is requested, so a frame swapped during that call is
        // counted and not waited for in vain.
        QSignalSpy drawn(&harness->window(), &QQuickWindow::frameSwapped);
        harness->window().update();
        EXPECT_TRUE(drawn.count() > 0 || drawn.wait(5000)) << "the picker's window never drew";
        restartClock();
        // Gives movements started by loading time to end, so that a test begins with the picker at
        // rest.
        step(400);
        return root;
    }
    QQuickItem* option(const char* id)
    {
        return child(harness->window().contentItem(), (QByteArray("themeOption_") + id).constData());
    }
    // The option's trailing edge in the picker's coordinates.
    qreal trailing(QQuickItem* item)
    {
        return item->mapToItem(child(harness->window().contentItem(), "picker"), QPointF(item->width(), 0))
            .x();
    }

    void step(int milliseconds) { driver->step(milliseconds); }
    // A fresh hand clock before animations start: Qt's animation timer
    // mixes in wall time when its driver starts again after a pause.
    void restartClock()
    {
        // Qt's animation timer takes one driver at a time, so the old one has to go before the
        // next is made.
        driver.reset();
        driver.emplace();
    }

    std::optional<test::ManualAnimationDriver> driver;
    ThemePickerState* state = nullptr;
};

TEST_F(ThemePickerView, OthersArriveToTheLeftAndLeaveWhereTheyStood)
{
    struct Case {
        const char* name;
        bool reduceMotion;
        bool shrinks;
    };
    // Options fade in both cases. Reduced motion takes away only the change of scale, which is
    // what shrinks stands for.
    for (const Case c : {Case{"moving", false, true}, Case{"reduced motion", true, false}}) {
        prefs.setReduceMotion(c.reduceMotion);
        QQuickItem* root = load("light");
        ASSERT_TRUE(root && state) << c.name;
        QQuickItem* light = option("light");
        QQuickItem* dark = option("dark");
        QQuickItem* system = option("system");
        EXPECT_TRUE(light->isVisible());
        EXPECT_FALSE(dark->isVisible() || system->isVisible()) << c.name;

        restartClock();
        state->setOpen(true);
        // Stops partway through the movement, where the opacity must lie strictly between 0 and 1.
        // The longer step of 1200 further down lets it come to rest.
        step(48);
        EXPECT_TRUE(dark->isVisible()) << c.name;
        EXPECT_GT(dark->opacity(), 0) << c.name;
        EXPECT_LT(dark->opacity(), 1) << c.name;
        EXPECT_EQ(dark->scale() < 1, c.shrinks) << c.name;
        step(1200);
        EXPECT_DOUBLE_EQ(dark->opacity(), 1) << c.name;
        EXPECT_DOUBLE_EQ(dark->scale(), 1) << c.name;
        // Open: System, Night, then the current option last, 2 points apart.
        EXPECT_DOUBLE_EQ(trailing(system) + 2 + 36, trailing(dark)) << c.name;
        EXPECT_DOUBLE_EQ(trailing(dark) + 2 + 36, trailing(light)) << c.name;
        EXPECT_DOUBLE_EQ(trailing(light), child(root, "picker")->width()) << c.name;

        QQuickItem* picker = child(root, "picker");
        // Measured from the right end, where the scene anchors the picker, so a change of its
        // width while closing does not disturb the check. For "dark" the distance is 38 points,
        // one option and one gap.
        const qreal fromTheEnd = picker->width() - trailing(dark);
        restartClock();
        state->setOpen(false);
        step(48);
        EXPECT_TRUE(dark->isVisible()) << c.name << ": still leaving";
        EXPECT_FALSE(dark->isEnabled()) << c.name << ": a leaving option takes no clicks";
        EXPECT_LT(dark->opacity(), 1) << c.name;
        EXPECT_EQ(dark->scale() < 1, c.shrinks) << c.name;
        EXPECT_NEAR(picker->width() - trailing(dark), fromTheEnd, 0.01)
            << c.name << ": it leaves where it stood";
        step(1200);
        EXPECT_FALSE(dark->isVisible()) << c.name;
        EXPECT_DOUBLE_EQ(light->opacity(), 1) << c.name;
    }
}

TEST_F(ThemePickerView, ANewSelectionTakesTheTrailingPlace)
{
    QQuickItem* root = load("light");
    ASSERT_TRUE(root && state);
    restartClock();
    root->findChild<QQuickItem*>(QStringLiteral("picker"))->setProperty("selection", QStringLiteral("dark"));
    step(1200);
    EXPECT_FALSE(option("light")->isVisible());
    EXPECT_TRUE(option("dark")->isVisible());
    EXPECT_DOUBLE_EQ(trailing(option("dark")), child(root, "picker")->width());
    // Closed, the picker is exactly one option wide, so the old selection no longer takes up room.
    EXPECT_DOUBLE_EQ(child(root, "picker")->width(), 36);
}

TEST_F(ThemePickerView, RendersClosedOpeningAndOpen)
{
    for (const bool dark : {false, true}) {
        prefs.setDark(dark);
        for (const bool burmese : {false, true}) {
            QQuickItem* root = load(dark ? "dark" : "light");
            ASSERT_TRUE(root && state);
            // The language is switched on a picker that is already loaded, and switched back at
            // the end of the round so that the next load does not start in Burmese.
            setBurmese(burmese);
            // Two looks, two languages and four moments give 16 pictures, with names such as
            // theme-picker-open-dark-my.
            const QString suffix =
                QStringLiteral("-%1-%2").arg(dark ? "dark" : "light", burmese ? "my" : "en");
            harness->renderToPng(root, QStringLiteral("theme-picker-closed") + suffix);
            restartClock();
            state->setOpen(true);
            step(64);
            harness->renderToPng(root, QStringLiteral("theme-picker-opening") + suffix);
            step(1200);
            harness->renderToPng(root, QStringLiteral("theme-picker-open") + suffix);
            restartClock();
            state->setOpen(false);
            step(64);
            harness->renderToPng(root, QStringLiteral("theme-picker-closing") + suffix);
            setBurmese(false);
        }
    }
    prefs.setDark(false);
}

TEST(Sidebar, PageRowsLockWhileAGuidedTakeRunsOrWaitsForItsSave)
{
    using Phase = Dictation::Phase;
    struct Case {
        Phase phase;
        bool pending;
        bool prompt;
        bool locked;
    };
    // A pending save locks the rows by itself, even when idle and without a prompt. A prompt locks
    // them while listening or transcribing but no longer once the text is inserted, and listening
    // without a prompt leaves them free.
    const Case cases[] = {
        {Phase::idle, true, false, true},         {Phase::listening, false, true, true},
        {Phase::transcribing, false, true, true}, {Phase::listening, false, false, false},
        {Phase::inserted, false, true, false},    {Phase::idle, false, false, false},
    };
    for (const Case& c : cases) {
        const RecorderInputs in{.phase = c.phase, .guidedSavePending = c.pending};
        EXPECT_EQ(pageRowsLocked(in, c.prompt), c.locked) << int(c.phase) << c.pending << c.prompt;
    }
}

} // namespace
} // namespace olvarin::window
