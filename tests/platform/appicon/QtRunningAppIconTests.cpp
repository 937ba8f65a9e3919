/*
 * Checks that setImage on the running application's icon reaches QGuiApplication::windowIcon,
 * which windows without an icon of their own use, emits iconChanged once and leaves icon() filled.
 */
#include "platform/appicon/RunningAppIcon.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace olvarin;

TEST(QtRunningAppIcon, BecomesTheIconOfEveryWindowAndAnnouncesTheChange)
{
    QtRunningAppIcon appIcon;
    QSignalSpy changes(&appIcon, &RunningAppIcon::iconChanged);
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::red);

    appIcon.setImage(image);

    EXPECT_EQ(changes.count(), 1);
    ASSERT_FALSE(QGuiApplication::windowIcon().isNull());
    EXPECT_EQ(QGuiApplication::windowIcon().pixmap(64, 64).toImage().pixelColor(32, 32), QColor(Qt::red));
    EXPECT_FALSE(appIcon.icon().isNull());
}
