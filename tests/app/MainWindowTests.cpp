#include "app/Application.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace olvarin;

TEST(MainWindow, OpensWithItsIdentifierTitleAndSizes)
{
    Application application(false);
    ASSERT_TRUE(application.start());
    auto* window = qobject_cast<QQuickWindow*>(application.engine().rootObjects().first());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), QStringLiteral("main"));
    EXPECT_EQ(window->title(), QStringLiteral("Olvarin"));
    EXPECT_EQ(window->size(), QSize(1060, 720));
    EXPECT_EQ(window->minimumSize(), QSize(880, 600));
}

TEST(Application, QmlTextsFollowTheInterfaceLanguage)
{
    Application application(false);
    application.localization().setLanguage(AppLanguage::burmese);
    const QString home = QCoreApplication::translate("Sidebar", "Home");
    EXPECT_NE(home, QStringLiteral("Home"));
    EXPECT_EQ(home, tr(QStringLiteral("Home")));
    application.localization().setLanguage(AppLanguage::english);
    EXPECT_EQ(QCoreApplication::translate("Sidebar", "Home"), QStringLiteral("Home"));
}
