#include "app/panel/QuickPanelWindow.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace olvarin::panel;

// Under a real window manager: showing the panel leaves the focus where it
// was.
TEST(PanelWindow, NeverTakesTheFocus)
{
    QWindow field;
    field.resize(200, 100);
    field.show();
    field.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));

    QuickPanelWindow surface;
    EXPECT_TRUE(surface.window().flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(surface.window().flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(surface.window().flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(surface.window().size(), QSize(380, 104));
    surface.orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface.window()));
    QTest::qWait(200);
    EXPECT_TRUE(surface.isVisible());
    EXPECT_EQ(QGuiApplication::focusWindow(), &field);
    // Brought forward again, as after a desktop switch.
    surface.orderFront();
    QTest::qWait(200);
    EXPECT_EQ(QGuiApplication::focusWindow(), &field);
    EXPECT_TRUE(field.isActive());
    surface.orderOut();
    EXPECT_FALSE(surface.isVisible());
}
