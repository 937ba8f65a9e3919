#include "design/DesignFixture.h"
#include "pageshared/PageServices.h"
#include "platform/accessibility/FakeAccessibilityPermission.h"
#include "platform/audioinputs/FakeAudioInputs.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

// The page singletons as a page reads them.
class SharedServicesQml : public DesignFixture {
protected:
    SharedServicesQml() { pages::PageServices::install(&formats, &permissions); }
    ~SharedServicesQml() override
    {
        harness.reset();
        pages::PageServices::install(nullptr, nullptr);
    }

    FakeClock clock;
    pages::InterfaceFormats formats{localization, clock, QStringLiteral("en_US"), QTimeZone::utc()};
    FakeAudioInputs inputs;
    FakeAccessibilityPermission accessibility;
    pages::Permissions permissions{inputs, accessibility};
};

TEST_F(SharedServicesQml, BindingsFollowTheLanguageAndThePermissions)
{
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
    EXPECT_TRUE(root->property("stamp").toString().startsWith(QString::fromUtf8("\u1042\u1040\u1042\u1046")));
    EXPECT_FALSE(root->property("microphone").toBool());
    inputs.set(true);
    accessibility.setEnabled(true);
    EXPECT_TRUE(root->property("microphone").toBool());
    EXPECT_TRUE(root->property("accessibility").toBool());
}

} // namespace
} // namespace olvarin::test
