/*
 * Feeds desktop settings as group, key and value straight into the state object, without a bus,
 * and checks the flags derived from them. The result of apply tells whether the key and the
 * value's type were accepted; a refused value leaves the flags alone. Desktops report the same
 * preference under different keys, so separate state objects keep one source from hiding another.
 * The fake is checked for signals that follow changes rather than calls.
 */
#include "platform/systemprefs/FakeSystemPrefs.h"
#include "platform/systemprefs/PortalSystemPrefs.h"

#include <QDBusVariant>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvarin {
namespace {

const QString appearance = QStringLiteral("org.freedesktop.appearance");

TEST(PortalSettingsState, ColorSchemeValues)
{
    struct Case {
        QVariant value;
        bool dark;
    };
    const Case cases[] = {
        {QVariant::fromValue(uint(0)), false}, // no preference
        {QVariant::fromValue(uint(1)), true},  // prefer dark
        {QVariant::fromValue(uint(2)), false}, // prefer light
        {QVariant::fromValue(uint(7)), false}, // unknown: light
    };
    for (const Case& c : cases) {
        PortalSettingsState state;
        EXPECT_TRUE(state.apply(appearance, QStringLiteral("color-scheme"), c.value));
        EXPECT_EQ(state.dark(), c.dark) << c.value.toUInt();
    }
}

TEST(PortalSettingsState, NothingKnownReadsAsLightWithNormalMotionAndContrast)
{
    PortalSettingsState state;
    EXPECT_FALSE(state.dark());
    EXPECT_FALSE(state.reduceMotion());
    EXPECT_FALSE(state.increaseContrast());
}

TEST(PortalSettingsState, UnwrapsNestedVariantsFromTheOldReadMethod)
{
    PortalSettingsState state;
    // This is the first wrapping of the number 1, and the call below adds a second, so apply has
    // to unwrap repeatedly until a plain value is left.
    const QVariant inner = QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1))));
    EXPECT_TRUE(
        state.apply(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(QDBusVariant(inner))));
    EXPECT_TRUE(state.dark());
}

TEST(PortalSettingsState, WrongTypesAndUnknownKeysAreIgnored)
{
    PortalSettingsState state;
    EXPECT_FALSE(state.apply(appearance, QStringLiteral("color-scheme"), QStringLiteral("dark")));
    EXPECT_FALSE(state.apply(appearance, QStringLiteral("accent-color"), QVariant::fromValue(uint(1))));
    // Read as a number, 0 would mean that animations are off and would set reduceMotion. It is
    // refused because this key carries a bool.
    EXPECT_FALSE(state.apply(QStringLiteral("org.gnome.desktop.interface"),
                             QStringLiteral("enable-animations"), QVariant::fromValue(uint(0))));
    EXPECT_FALSE(state.dark());
    EXPECT_FALSE(state.reduceMotion());
}

TEST(PortalSettingsState, ReducedMotionFromGnomeOrKde)
{
    PortalSettingsState gnome;
    // The key has the opposite sense of the flag: animations off means reduced motion on.
    gnome.apply(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false);
    EXPECT_TRUE(gnome.reduceMotion());
    gnome.apply(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), true);
    EXPECT_FALSE(gnome.reduceMotion());

    PortalSettingsState kde;
    // The factor scales animation times, so only 0 removes them; 0.5 makes them shorter and does
    // not count as reduced motion.
    kde.apply(QStringLiteral("org.kde.kdeglobals.KDE"), QStringLiteral("AnimationDurationFactor"), 0.0);
    EXPECT_TRUE(kde.reduceMotion());
    kde.apply(QStringLiteral("org.kde.kdeglobals.KDE"), QStringLiteral("AnimationDurationFactor"), 0.5);
    EXPECT_FALSE(kde.reduceMotion());
}

TEST(PortalSettingsState, ScrollBarsOverlayUnlessGnomeTurnsOverlayScrollingOff)
{
    const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
    PortalSettingsState state;
    EXPECT_FALSE(state.legacyScrollBars());
    EXPECT_TRUE(state.apply(gnomeInterface, QStringLiteral("overlay-scrolling"), false));
    EXPECT_TRUE(state.legacyScrollBars());
    EXPECT_TRUE(state.apply(gnomeInterface, QStringLiteral("overlay-scrolling"), true));
    EXPECT_FALSE(state.legacyScrollBars());
    // Taken as false, this value would switch the flag back on, so the check after it shows that a
    // refused type changes nothing.
    EXPECT_FALSE(
        state.apply(gnomeInterface, QStringLiteral("overlay-scrolling"), QVariant::fromValue(uint(0))));
    EXPECT_FALSE(state.legacyScrollBars());
}

TEST(PortalSettingsState, IncreasedContrastFromPortalOrGnome)
{
    PortalSettingsState portal;
    portal.apply(appearance, QStringLiteral("contrast"), QVariant::fromValue(uint(1)));
    EXPECT_TRUE(portal.increaseContrast());

    PortalSettingsState gnome;
    gnome.apply(QStringLiteral("org.gnome.desktop.a11y.interface"), QStringLiteral("high-contrast"), true);
    EXPECT_TRUE(gnome.increaseContrast());
}

TEST(FakeSystemPrefs, AnnouncesOnlyRealChanges)
{
    FakeSystemPrefs prefs;
    QSignalSpy dark(&prefs, &SystemPrefs::darkChanged);
    // False is already the initial value, so setting it must stay silent.
    prefs.setDark(false);
    EXPECT_EQ(dark.count(), 0);
    prefs.setDark(true);
    // Repeats the value just set; the count of 1 below covers both calls.
    prefs.setDark(true);
    EXPECT_EQ(dark.count(), 1);
    EXPECT_TRUE(prefs.dark());
}

} // namespace
} // namespace olvarin
