// The workspace watcher under a real window manager with several desktops
// (run inside tests/support/with-desktop). The test switches desktops the
// way a pager does: by asking the window manager on the root window.
#include "platform/workspaces/X11WorkspaceSwitches.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
// After Google Test: Xlib's None and Bool macros would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace olvarin::platform;

namespace {

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 5000);
}

// Time for a window manager's answer and the watcher's reading of it, after
// which a report that must not come has not come.
constexpr int settleMs = 300;

class WorkspacesOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        m_root = DefaultRootWindow(m_display);
        askWindowManager("_NET_NUMBER_OF_DESKTOPS", 4);
        ASSERT_TRUE(waitFor([&] { return rootCardinal("_NET_NUMBER_OF_DESKTOPS").value_or(0) >= 3; }))
            << "the window manager offers fewer than three desktops";
        ASSERT_TRUE(switchTo(0));
    }

    void TearDown() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    // A request to the window manager, as a pager sends it.
    void askWindowManager(const char* message, long value)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_root;
        event.xclient.message_type = XInternAtom(m_display, message, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = value;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_display);
    }

    std::optional<unsigned long> rootCardinal(const char* name)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        std::optional<unsigned long> value;
        if (XGetWindowProperty(m_display, m_root, XInternAtom(m_display, name, False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &items, &remaining, &data) == Success &&
            type == XA_CARDINAL && format == 32 && items == 1 && data)
            value = *reinterpret_cast<unsigned long*>(data);
        if (data)
            XFree(data);
        return value;
    }

    // Asks for the desktop and waits until the window manager shows it.
    bool switchTo(unsigned long desktop)
    {
        askWindowManager("_NET_CURRENT_DESKTOP", long(desktop));
        return waitFor([&] { return rootCardinal("_NET_CURRENT_DESKTOP") == desktop; });
    }

    Display* m_display = nullptr;
    Window m_root = 0;
};

TEST_F(WorkspacesOnDesktop, ReportsEverySwitchOnce)
{
    X11WorkspaceSwitches switches;
    ASSERT_TRUE(switches.isWatching());
    QSignalSpy spy(&switches, &WorkspaceSwitches::activeWorkspaceChanged);

    int expected = 0;
    for (const unsigned long desktop : {1ul, 2ul, 0ul, 2ul}) {
        ASSERT_TRUE(switchTo(desktop)) << desktop;
        ++expected;
        EXPECT_TRUE(waitFor([&] { return spy.count() >= expected; })) << "no report for desktop " << desktop;
        QTest::qWait(settleMs);
        EXPECT_EQ(spy.count(), expected) << "after the switch to desktop " << desktop;
    }
}

// Only a change of the number is a switch: the window manager writing the
// same number again, a request for the desktop already shown and other root
// window properties report nothing.
TEST_F(WorkspacesOnDesktop, IgnoresEverythingButARealSwitch)
{
    X11WorkspaceSwitches switches;
    ASSERT_TRUE(switches.isWatching());
    QSignalSpy spy(&switches, &WorkspaceSwitches::activeWorkspaceChanged);

    const long current = 0;
    XChangeProperty(m_display, m_root, XInternAtom(m_display, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&current), 1);
    XFlush(m_display);
    askWindowManager("_NET_CURRENT_DESKTOP", 0);
    askWindowManager("_NET_NUMBER_OF_DESKTOPS", 5);
    ASSERT_TRUE(waitFor([&] { return rootCardinal("_NET_NUMBER_OF_DESKTOPS") == 5ul; }));
    QTest::qWait(settleMs);
    EXPECT_EQ(spy.count(), 0);

    // Still watching: the next real switch is reported.
    ASSERT_TRUE(switchTo(3));
    EXPECT_TRUE(waitFor([&] { return spy.count() == 1; }));
    QTest::qWait(settleMs);
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
