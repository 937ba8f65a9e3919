#include "app/Application.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace olvarin;

TEST(MainWindow, OpensWithItsIdentifierTitleAndSizes)
{
    Application application;
    ASSERT_TRUE(application.start());
    auto* window = qobject_cast<QQuickWindow*>(application.engine().rootObjects().first());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), QStringLiteral("main"));
    EXPECT_EQ(window->title(), QStringLiteral("Olvarin"));
    EXPECT_EQ(window->size(), QSize(1060, 720));
    EXPECT_EQ(window->minimumSize(), QSize(880, 600));
}
