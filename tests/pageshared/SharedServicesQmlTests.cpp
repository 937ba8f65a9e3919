/*
 * Checks that QML reads Formats and Permissions from the services handed to its own engine. The
 * fixture hands over its members when an engine is prepared, then changes language and permissions
 * in C++ and reads the results back through root properties. Other tests give two engines
 * different formats, and expect the program to stop when services are absent.
 */
#include "design/DesignFixture.h"
#include "pageshared/InterfaceFormats.h"
#include "pageshared/Permissions.h"
#include "pageshared/ViewServices.h"
#include "platform/accessibility/FakeAccessibilityPermission.h"
#include "platform/audioinputs/FakeAudioInputs.h"

#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

// The page singletons as a page reads them.
class SharedServicesQml : public DesignFixture {
protected:
    // The fixture's own members are destroyed before the base class's harness. Dropping the
    // harness here ends the QML while the formats and permissions its bindings read still exist.
    ~SharedServicesQml() override { harness.reset(); }
    void prepare(QQmlEngine& engine) override
    {
        // Passes addresses of fixture members, so these must outlive the engine.
        ViewServices::handTo(engine, {.formats = &formats, .permissions = &permissions});
    }

    pages::InterfaceFormats formats{localization, clock, QStringLiteral("en_US"), QTimeZone::utc()};
    FakeAudioInputs inputs;
    FakeAccessibilityPermission accessibility;
    // Declared after the two fakes it refers to, so they exist before it and go after it.
    pages::Permissions permissions{inputs, accessibility};
};

TEST_F(SharedServicesQml, BindingsFollowTheLanguageAndThePermissions)
{
    // Calling a method gives a binding nothing to watch. Reading Formats.locale before the comma
    // discards the value but ties the binding to it, so the text is written again when the
    // language changes. JavaScript months count from 0, so the 2 in Date.UTC is March, while
    // monthName() takes 3.
    QQuickItem* root = loadDesign(R"(
import Olvarin.PageShared
Item {
    readonly property date when: new Date(Date.UTC(2026, 2, 14, 15, 4))
    property string stamp: Formats.locale, Formats.date(when, Formats.DateStyle.Medium) + " " + Formats.clockTime(when)
    property string month: Formats.locale, Formats.monthName(3, Formats.NameWidth.Abbreviated)
    property bool microphone: Permissions.microphone
    property bool accessibility: Permissions.accessibility
}
)");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("stamp").toString(), QString::fromUtf8("Mar 14, 2026 3:04\u202fPM"));
    EXPECT_EQ(root->property("month").toString(), QStringLiteral("Mar"));
    setBurmese(true);
    // The view is not reloaded: the same property now begins with 2026 in Myanmar digits.
    EXPECT_TRUE(root->property("stamp").toString().startsWith(QString::fromUtf8("\u1042\u1040\u1042\u1046")));
    EXPECT_FALSE(root->property("microphone").toBool());
    inputs.set(true);
    accessibility.setEnabled(true);
    EXPECT_TRUE(root->property("microphone").toBool());
    EXPECT_TRUE(root->property("accessibility").toBool());
}

// Each engine's views see what that engine was handed, not another's.
TEST_F(SharedServicesQml, EachEngineShowsTheFormatsItWasHanded)
{
    pages::InterfaceFormats germanFormats{localization, clock, QStringLiteral("de_DE"), QTimeZone::utc()};
    // Declared after germanFormats so that it is destroyed first, while the formats its view reads
    // are still there.
    QmlHarness other;
    ViewServices::handTo(other.engine(), {.formats = &germanFormats, .permissions = &permissions});
    const QByteArray view =
        "import QtQuick\nimport Olvarin.PageShared\nItem { property string shown: Formats.locale }";
    QQuickItem* american = newHarness().loadInline(view);
    QQuickItem* german = other.loadInline(view);
    ASSERT_TRUE(american && german);
    EXPECT_EQ(american->property("shown").toString(), formats.localeName());
    EXPECT_EQ(german->property("shown").toString(), germanFormats.localeName());
    // Guards the two checks above: if both locales were equal, they would pass even with shared
    // services.
    EXPECT_NE(formats.localeName(), germanFormats.localeName());
}

// A view whose engine was not handed what it reads stops the program and
// says what was missing, instead of showing something else.
TEST(ViewServicesDeathTest, AViewWithoutItsServicesStopsNamingWhatIsMissing)
{
    // In this style the child process runs the test afresh instead of carrying on from a fork,
    // which matters once Qt may have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray view =
        "import QtQuick\nimport Olvarin.PageShared\nItem { property string shown: Formats.locale }";
    EXPECT_DEATH(QmlHarness().loadInline(view), "not handed its view services");
    // Here services were handed over but the fields are null, so the message names the missing
    // formats instead of saying that nothing was handed.
    EXPECT_DEATH(
        {
            QmlHarness harness;
            ViewServices::handTo(harness.engine(), {});
            harness.loadInline(view);
        },
        "not handed the interface formats");
}

} // namespace
} // namespace olvarin::test
