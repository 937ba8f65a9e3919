/*
 * Drives a LoginItem over an in-memory autostart fake and a settings file, checking when it
 * registers the application and what it reports when that fails. The fake supplies the
 * registration state and counts attempts, while settings hold the flag saying the default was
 * already applied. Because that flag lives outside the item, a second LoginItem built over the
 * same two objects stands in for the next launch.
 */
#include "core/Settings.h"
#include "core/TranslationTable.h"
#include "platform/autostart/Autostart.h"
#include "support/TestEnvironment.h"
#include "system/login/LoginItem.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace olvarin;
using Status = LoginItem::Status;
using State = Autostart::State;

namespace {

class LoginItemTest : public ::testing::Test {
protected:
    bool defaultApplied() const
    {
        return settings.boolean(QStringLiteral("openAtLoginDefaultApplied")) == true;
    }

    FakeAutostart autostart;
    Settings settings{test::processRoot() + QStringLiteral("/settings.json")};
};

} // namespace

TEST_F(LoginItemTest, FirstLaunchRegistersTheApplication)
{
    LoginItem item(autostart, settings);
    EXPECT_EQ(item.status(), Status::notRegistered);
    EXPECT_FALSE(item.enabled());
    // Attached after construction, so the count of one below covers just what applyDefault()
    // emits.
    QSignalSpy statusChanges(&item, &LoginItem::statusChanged);

    item.applyDefault();

    EXPECT_TRUE(defaultApplied());
    EXPECT_EQ(autostart.registrations(), 1);
    EXPECT_EQ(item.status(), Status::enabled);
    EXPECT_TRUE(item.enabled());
    EXPECT_EQ(statusChanges.count(), 1);
    EXPECT_TRUE(item.error().isEmpty());
}

TEST_F(LoginItemTest, FirstLaunchLeavesAnExistingRegistrationAlone)
{
    for (const State state : {State::enabled, State::requiresApproval}) {
        autostart.setState(state);
        // The previous round left the flag set. Without removing it, applyDefault() would have
        // nothing to do for requiresApproval and the zero count would prove nothing.
        settings.remove(QStringLiteral("openAtLoginDefaultApplied"));
        LoginItem item(autostart, settings);
        item.applyDefault();
        EXPECT_EQ(autostart.registrations(), 0);
        EXPECT_TRUE(item.enabled());
        EXPECT_TRUE(defaultApplied());
    }
}

TEST_F(LoginItemTest, DefaultIsNeverAppliedTwice)
{
    LoginItem item(autostart, settings);
    item.applyDefault();
    item.set(false); // the user turns it off
    EXPECT_FALSE(item.enabled());

    LoginItem nextLaunch(autostart, settings);
    nextLaunch.applyDefault();
    // The count of one comes from the first item. A second registration would undo the user's
    // choice.
    EXPECT_EQ(autostart.registrations(), 1);
    EXPECT_FALSE(nextLaunch.enabled());
}

TEST_F(LoginItemTest, FailedFirstRegistrationIsReportedAndNotRetried)
{
    autostart.setState(State::notFound);
    autostart.setFails(true);
    LoginItem item(autostart, settings);
    item.applyDefault();
    EXPECT_EQ(item.error(), QStringLiteral("Olvarin couldn’t be added to your startup applications."));
    // The English message doubles as the lookup key, so rewording it without updating the table
    // breaks this.
    EXPECT_TRUE(TranslationTable::burmese().value(item.error()).has_value())
        << "shown untranslated in Burmese";
    EXPECT_EQ(item.status(), Status::notFound);
    EXPECT_TRUE(defaultApplied());

    LoginItem nextLaunch(autostart, settings);
    nextLaunch.applyDefault();
    // The failed attempt was counted and still set the flag, so the count stays at one.
    EXPECT_EQ(autostart.registrations(), 1);
}

TEST_F(LoginItemTest, SwitchReportsFailuresAndClearsThemOnSuccess)
{
    autostart.setState(State::enabled);
    LoginItem item(autostart, settings);
    autostart.setFails(true);
    item.set(false);
    EXPECT_EQ(item.error(), QStringLiteral("Olvarin couldn’t be removed from your startup applications."));
    EXPECT_TRUE(TranslationTable::burmese().value(item.error()).has_value())
        << "shown untranslated in Burmese";
    EXPECT_TRUE(item.enabled());

    autostart.setFails(false);
    // Created while the removal error is still set, so its single signal is the clearing.
    QSignalSpy errorChanges(&item, &LoginItem::errorChanged);
    item.set(false);
    EXPECT_TRUE(item.error().isEmpty());
    EXPECT_EQ(errorChanges.count(), 1);
    EXPECT_EQ(item.status(), Status::notRegistered);
    item.set(true);
    EXPECT_EQ(item.status(), Status::enabled);
}
