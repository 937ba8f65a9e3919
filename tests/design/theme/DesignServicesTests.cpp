#include "../DesignFixture.h"

namespace olvarin::design {
namespace {

// Each engine's views follow the desktop settings that engine was handed,
// not another's.
class DesignServicesView : public test::DesignFixture {};

TEST_F(DesignServicesView, EachEngineFollowsTheSettingsItWasHanded)
{
    FakeSystemPrefs otherPrefs;
    otherPrefs.setDark(true);
    otherPrefs.setReduceMotion(true);
    test::QmlHarness other;
    DesignServices::handTo(other.engine(), {.clock = &clock, .systemPrefs = &otherPrefs});
    const QByteArray view = "import QtQuick\nimport Olvarin.Design\n"
                            "Item { property bool dark: OlvarinTheme.dark; property bool still: "
                            "Motion.reduceMotion; property bool darkDesktop: SystemPrefs.dark }";
    QQuickItem* light = newHarness().loadInline(view);
    QQuickItem* dark = other.loadInline(view);
    ASSERT_TRUE(light && dark);
    for (const char* property : {"dark", "still", "darkDesktop"}) {
        EXPECT_FALSE(light->property(property).toBool()) << property;
        EXPECT_TRUE(dark->property(property).toBool()) << property;
    }
    prefs.setDark(true);
    EXPECT_TRUE(light->property("dark").toBool());
}

// A view whose engine was not handed what it reads stops the program and
// says what was missing, instead of showing the look of a light desktop or
// running on the system clock.
TEST(DesignServicesDeathTest, AViewWithoutItsServicesStopsNamingWhatIsMissing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray themed =
        "import QtQuick\nimport Olvarin.Design\nRectangle { color: OlvarinTheme.window }";
    EXPECT_DEATH(test::QmlHarness().loadInline(themed), "not handed its design services");
    EXPECT_DEATH(
        {
            test::QmlHarness harness;
            DesignServices::handTo(harness.engine(), {});
            harness.loadInline(themed);
        },
        "not handed the desktop settings");
    EXPECT_DEATH(
        {
            FakeSystemPrefs prefs;
            test::QmlHarness harness;
            DesignServices::handTo(harness.engine(), {.systemPrefs = &prefs});
            harness.loadInline("import QtQuick\nimport Olvarin.Design\nLiveVoiceWave {}");
        },
        "not handed a clock");
}

} // namespace
} // namespace olvarin::design
