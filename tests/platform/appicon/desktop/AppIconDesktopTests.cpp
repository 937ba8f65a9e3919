// The icon the window manager and taskbars show for an open window of the
// application: its _NET_WM_ICON property, read back as another X client
// reads it (run inside tests/support/with-desktop).
#include "platform/appicon/RunningAppIcon.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
// After Google Test: Xlib's None and Bool macros would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace olvarin;

namespace {

// As large as the application's own icon images.
QImage filled(QColor colour)
{
    QImage image(512, 512, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The centre pixel of the window's first icon, or none when it has none.
std::optional<QColor> iconCentre(Display* display, WId window)
{
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, Window(window), icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        !data)
        return std::nullopt;
    // Icons one after the other: width, height, then ARGB pixels.
    std::optional<QColor> centre;
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long at = 0; at + 2 <= count && !centre;) {
        const unsigned long width = values[at];
        const unsigned long height = values[at + 1];
        if (width > 0 && height > 0 && at + 2 + width * height <= count)
            centre = QColor::fromRgba(QRgb(values[at + 2 + (height / 2) * width + width / 2]));
        at += 2 + width * height;
    }
    XFree(data);
    return centre;
}

// As in the application: its Qt Quick windows are open before the saved icon
// is applied at launch, and the user then picks another one in Settings. A
// window that opened with the icon already set follows later choices by
// itself; these kept the launch icon until a restart.
TEST(AppIconOnDesktop, EveryOpenWindowShowsTheNewIconAtOnce)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    QQuickWindow main;
    QQuickWindow panel;
    for (QQuickWindow* window : {&main, &panel}) {
        window->resize(320, 200);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    const auto shows = [&](QWindow& window, QColor colour) {
        return QTest::qWaitFor(
            [&] {
                XSync(display, False);
                return iconCentre(display, window.winId()) == colour;
            },
            3000);
    };
    QtRunningAppIcon appIcon;
    appIcon.setImage(filled(Qt::blue));
    EXPECT_TRUE(shows(main, Qt::blue)) << "the saved icon applied at launch";

    appIcon.setImage(filled(Qt::red));
    EXPECT_TRUE(shows(main, Qt::red)) << "the main window follows the choice without a restart";
    EXPECT_TRUE(shows(panel, Qt::red)) << "so does every other open window";
    XCloseDisplay(display);
}

} // namespace
