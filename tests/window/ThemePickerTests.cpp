#include "window/sidebar/RecorderCardState.h"
#include "window/sidebar/ThemePickerState.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvarin::window {
namespace {

TEST(ThemePicker, ShowsTheOthersBeforeTheCurrentOptionWhileOpen)
{
    struct Case {
        QString selection;
        bool open;
        QStringList shown;
    };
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
    EXPECT_EQ(chosen.count(), 0);

    picker.setOpen(true);
    picker.setFrame(QStringLiteral("dark"), QRectF(100, 600, 36, 36));
    picker.pick(QStringLiteral("dark"));
    EXPECT_FALSE(picker.open());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("dark"));
    EXPECT_EQ(chosen[0][1].toPointF(), QPointF(118, 618));
    // An option that never reported its frame is chosen from (0, 0).
    picker.pick(QStringLiteral("system"));
    EXPECT_EQ(chosen[1][1].toPointF(), QPointF(0, 0));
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
