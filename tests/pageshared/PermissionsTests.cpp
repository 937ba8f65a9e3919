/*
 * Drives Permissions through two fakes, one for audio inputs and one for the accessibility
 * permission, and checks that its properties and change signals follow them. Asking the desktop
 * again is covered separately, by counting the refreshes that reach the fake.
 */
#include "pageshared/Permissions.h"

#include "platform/accessibility/FakeAccessibilityPermission.h"
#include "platform/audioinputs/FakeAudioInputs.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvarin::pages {
namespace {

TEST(Permissions, MicrophoneFollowsTheAudioInputsAndAccessibilityTheDesktop)
{
    FakeAudioInputs inputs;
    FakeAccessibilityPermission accessibility;
    Permissions permissions(inputs, accessibility);
    QSignalSpy microphone(&permissions, &Permissions::microphoneChanged);
    QSignalSpy trusted(&permissions, &Permissions::accessibilityChanged);
    EXPECT_FALSE(permissions.microphone());
    EXPECT_FALSE(permissions.accessibility());

    inputs.set(true);
    accessibility.setEnabled(true);
    EXPECT_TRUE(permissions.microphone());
    EXPECT_TRUE(permissions.accessibility());
    inputs.set(false); // the last input was unplugged
    EXPECT_FALSE(permissions.microphone());
    // The input came and went, which makes two changes, while accessibility was only switched on.
    EXPECT_EQ(microphone.count(), 2);
    EXPECT_EQ(trusted.count(), 1);
}

TEST(Permissions, AsksAgainOnRefreshAndWhenTheApplicationBecomesActive)
{
    FakeAudioInputs inputs;
    FakeAccessibilityPermission accessibility;
    Permissions permissions(inputs, accessibility);
    permissions.refresh();
    EXPECT_EQ(accessibility.refreshes(), 1);
    // Emitted by hand, so no window has to gain or lose focus. Leaving the application must not
    // ask again, so the count stays at 1 until it becomes active.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(accessibility.refreshes(), 1);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(accessibility.refreshes(), 2);
}

} // namespace
} // namespace olvarin::pages
