/*
 * Pins down the palette: the colour of each role and heat level in four appearances, the fixed
 * rail colours, and how OlvarinTheme picks an appearance. The expected values stand in two tables
 * as plain RGB and go through opaque() before comparison. The theme tests then change a fake
 * desktop's settings or the window's own scheme and read the colours back, which shows that the
 * scheme overrides the desktop's darkness while increased contrast still applies on top.
 */
#include "design/theme/OlvarinTheme.h"
#include "design/theme/ThemeColors.h"
#include "platform/systemprefs/FakeSystemPrefs.h"

#include <QFile>
#include <QFontDatabase>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvarin::design {
namespace {

// One row of expectations. The four colours are written as 0xRRGGBB without alpha, in the order
// light, dark, high-contrast light, high-contrast dark; swapping columns would still compile.
struct RoleCase {
    ColorRole role;
    const char* name;
    QRgb light, dark, contrastLight, contrastDark;
};

// Roles without their own contrast values repeat the light and dark ones.
const RoleCase roleCases[] = {
    {ColorRole::window, "window", 0xFFFFFF, 0x141415, 0xFFFFFF, 0x141415},
    {ColorRole::sidebar, "sidebar", 0xF4F4F5, 0x1C1C1E, 0xF4F4F5, 0x1C1C1E},
    {ColorRole::panel, "panel", 0xF5F5F6, 0x1C1C1E, 0xF5F5F6, 0x1C1C1E},
    {ColorRole::card, "card", 0xFFFFFF, 0x222224, 0xFFFFFF, 0x222224},
    {ColorRole::field, "field", 0xF3F3F5, 0x1E1E20, 0xF3F3F5, 0x1E1E20},
    {ColorRole::line, "line", 0xE8E8EB, 0x303033, 0x8E8E94, 0x77777F},
    {ColorRole::selection, "selection", 0xE5E5E8, 0x2E2E31, 0xE5E5E8, 0x2E2E31},
    {ColorRole::hover, "hover", 0xECECEF, 0x29292B, 0xECECEF, 0x29292B},
    {ColorRole::ink, "ink", 0x0F0F10, 0xF5F5F7, 0x0F0F10, 0xF5F5F7},
    {ColorRole::secondary, "secondary", 0x66666C, 0xA4A4AB, 0x3D3D42, 0xD2D2D8},
    {ColorRole::tertiary, "tertiary", 0x8C8C92, 0x7C7C84, 0x8C8C92, 0x7C7C84},
    {ColorRole::accent, "accent", 0x2563EB, 0x2F6BF0, 0x2563EB, 0x2F6BF0},
    {ColorRole::accentInk, "accentInk", 0x1D54D1, 0x86ABFF, 0x1D54D1, 0x86ABFF},
    {ColorRole::accentSoft, "accentSoft", 0xE9F0FE, 0x1A2948, 0xE9F0FE, 0x1A2948},
    {ColorRole::onInk, "onInk", 0xFFFFFF, 0x141415, 0xFFFFFF, 0x141415},
    {ColorRole::recording, "recording", 0xE5382E, 0xFF5A52, 0xE5382E, 0xFF5A52},
    {ColorRole::positive, "positive", 0x15A150, 0x30D158, 0x15A150, 0x30D158},
};

// The row is the heat level, 0 to 4, and the columns follow the order of RoleCase. Contrast alters
// level 0 alone; the other rows repeat their first two values.
const QRgb heatCases[][4] = {
    {0xEFEFF2, 0x2C2C30, 0xD6D6DB, 0x424247}, {0xD3E0FC, 0x1D2D54, 0xD3E0FC, 0x1D2D54},
    {0xA4BEF8, 0x24428C, 0xA4BEF8, 0x24428C}, {0x6690F1, 0x2B59C8, 0x6690F1, 0x2B59C8},
    {0x2563EB, 0x5B8CFF, 0x2563EB, 0x5B8CFF},
};

// Supplies the alpha byte that the tables leave out, so 0x141415 becomes 0xFF141415. QColor
// equality includes alpha, so a translucent palette colour would fail the comparison.
QColor opaque(QRgb value)
{
    return QColor::fromRgb(value | 0xFF000000u);
}

TEST(ThemeColors, EveryRoleInEveryAppearance)
{
    for (const RoleCase& c : roleCases) {
        const AdaptiveColor& color = adaptiveColor(c.role);
        EXPECT_EQ(color.resolve(Appearance::light), opaque(c.light)) << c.name;
        EXPECT_EQ(color.resolve(Appearance::dark), opaque(c.dark)) << c.name;
        EXPECT_EQ(color.resolve(Appearance::highContrastLight), opaque(c.contrastLight)) << c.name;
        EXPECT_EQ(color.resolve(Appearance::highContrastDark), opaque(c.contrastDark)) << c.name;
    }
}

TEST(ThemeColors, HeatRampInEveryAppearance)
{
    // The bound comes from the palette but indexes the table above, so adding a level there needs
    // a new row here, or the loop reads past the end.
    for (int level = 0; level < heatLevels; ++level) {
        const AdaptiveColor& color = heatColor(level);
        EXPECT_EQ(color.resolve(Appearance::light), opaque(heatCases[level][0])) << level;
        EXPECT_EQ(color.resolve(Appearance::dark), opaque(heatCases[level][1])) << level;
        EXPECT_EQ(color.resolve(Appearance::highContrastLight), opaque(heatCases[level][2])) << level;
        EXPECT_EQ(color.resolve(Appearance::highContrastDark), opaque(heatCases[level][3])) << level;
    }
    // Levels outside the range are clamped to the nearest end: -1 draws level 0 and 9 draws level
    // 4.
    EXPECT_EQ(heatColor(-1).resolve(Appearance::light), opaque(heatCases[0][0]));
    EXPECT_EQ(heatColor(9).resolve(Appearance::light), opaque(heatCases[4][0]));
}

TEST(ThemeColors, UnknownAppearanceDrawsTheLightValue)
{
    const auto unknown = static_cast<Appearance>(42);
    EXPECT_EQ(adaptiveColor(ColorRole::ink).resolve(unknown), opaque(0x0F0F10));
    // This role has four different values, so it shows that the fallback is plain light and not
    // high-contrast light, which would be 0x8E8E94. For ink those two are equal.
    EXPECT_EQ(adaptiveColor(ColorRole::line).resolve(unknown), opaque(0xE8E8EB));
}

TEST(ThemeColors, FixedRailRoles)
{
    EXPECT_EQ(fixed::onAccent(), QColor(Qt::white));
    EXPECT_EQ(fixed::railInk(), QColor(Qt::white));
    // The tolerance covers rounding to 8 bits, where half a step is about 0.00196. For example,
    // 0.045 × 255 = 11.475 stored as 11 reads back as 0.0431.
    EXPECT_NEAR(fixed::rail().redF(), 0.045, 0.002);
    EXPECT_NEAR(fixed::rail().greenF(), 0.045, 0.002);
    EXPECT_NEAR(fixed::rail().blueF(), 0.05, 0.002);
    EXPECT_NEAR(fixed::railSecondary().redF(), 0.7, 0.002);
    EXPECT_NEAR(fixed::railLine().blueF(), 0.2, 0.002);
    for (const QColor& c : {fixed::rail(), fixed::railSecondary(), fixed::railLine()})
        EXPECT_EQ(c.alphaF(), 1.0);
}

TEST(OlvarinTheme, FollowsTheDesktopUntilTheWindowChoosesAScheme)
{
    FakeSystemPrefs prefs;
    OlvarinTheme theme(&prefs);
    QSignalSpy changed(&theme, &ThemePalette::changed);
    EXPECT_EQ(theme.window(), opaque(0xFFFFFF));

    prefs.setDark(true);
    EXPECT_EQ(theme.window(), opaque(0x141415));
    // One desktop switch must announce one change, so bound views are not refreshed twice.
    EXPECT_EQ(changed.count(), 1);

    theme.setColorScheme(OlvarinTheme::ColorScheme::Light);
    EXPECT_EQ(theme.ink(), opaque(0x0F0F10));
    // The desktop goes light and dark again while the window is pinned to Light. It ends dark on
    // purpose: returning to System below must pick up the current setting without another desktop
    // change.
    prefs.setDark(false);
    prefs.setDark(true);
    EXPECT_FALSE(theme.dark());

    theme.setColorScheme(OlvarinTheme::ColorScheme::System);
    EXPECT_TRUE(theme.dark());
}

TEST(OlvarinTheme, IncreasedContrastChangesOnlyItsThreeRoles)
{
    FakeSystemPrefs prefs;
    OlvarinTheme theme(&prefs);
    prefs.setIncreaseContrast(true);
    EXPECT_EQ(theme.line(), opaque(0x8E8E94));
    EXPECT_EQ(theme.secondary(), opaque(0x3D3D42));
    EXPECT_EQ(theme.heat().at(0).value<QColor>(), opaque(0xD6D6DB));
    EXPECT_EQ(theme.heat().at(1).value<QColor>(), opaque(0xD3E0FC));
    EXPECT_EQ(theme.ink(), opaque(0x0F0F10));
    // The chosen scheme and the desktop's contrast combine: line becomes 0x77777F, the
    // high-contrast dark value, not the ordinary dark 0x303033.
    theme.setColorScheme(OlvarinTheme::ColorScheme::Dark);
    EXPECT_EQ(theme.line(), opaque(0x77777F));
    EXPECT_EQ(theme.tertiary(), opaque(0x7C7C84));
}

TEST(OlvarinTheme, DarkSchemeStaysDarkInTheLightWindow)
{
    FakeSystemPrefs prefs;
    OlvarinTheme theme(&prefs);
    theme.setColorScheme(OlvarinTheme::ColorScheme::Light);
    // The nested palette ignores the window's scheme, so a part of a light window can be drawn
    // dark. The same role on the theme itself still gives its light value.
    EXPECT_EQ(theme.darkScheme()->positive(), opaque(0x30D158));
    EXPECT_EQ(theme.darkScheme()->recording(), opaque(0xFF5A52));
    EXPECT_EQ(theme.positive(), opaque(0x15A150));
}

TEST(OlvarinTheme, WithoutDesktopSettingsReadsAsLight)
{
    // A null settings pointer is allowed and must not be followed; the theme falls back to light.
    OlvarinTheme theme(nullptr);
    EXPECT_FALSE(theme.dark());
    EXPECT_EQ(theme.card(), opaque(0xFFFFFF));
}

TEST(OlvarinTheme, RegistersTheDisplayFontWhenShipped)
{
    OlvarinTheme::registerFonts();
    OlvarinTheme::registerFonts(); // a second call is harmless
    // The font is a Qt resource that a build may lack. Without it there is no family to look for,
    // so the test is skipped instead of failing.
    if (!QFile::exists(QStringLiteral(":/fonts/Poppins-SemiBold.ttf")))
        GTEST_SKIP() << "the display font was not fetched";
    EXPECT_TRUE(QFontDatabase::families().contains(OlvarinTheme::displayFamily()));
}

} // namespace
} // namespace olvarin::design
