#include "platform/workspaces/FakeWorkspaceSwitches.h"
#include "platform/workspaces/X11WorkspaceSwitches.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace olvarin::platform;

// Offscreen (as on Wayland) there is no X display: the watcher stays idle
// and never reports.
TEST(X11WorkspaceSwitches, WithoutADisplayWatchesNothing)
{
    X11WorkspaceSwitches switches;
    QSignalSpy spy(&switches, &WorkspaceSwitches::activeWorkspaceChanged);
    EXPECT_FALSE(switches.isWatching());
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}

TEST(FakeWorkspaceSwitches, ReportsEachSwitchTheTestMakes)
{
    FakeWorkspaceSwitches switches;
    WorkspaceSwitches& watched = switches;
    QSignalSpy spy(&watched, &WorkspaceSwitches::activeWorkspaceChanged);
    switches.switchWorkspace();
    switches.switchWorkspace();
    EXPECT_EQ(spy.count(), 2);
}
