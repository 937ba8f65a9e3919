/*
 * Checks that one setImage call emits one change signal, puts the red image into Qt's
 * application-wide window icon, sampled at its centre pixel, and leaves icon() filled.
 */
#include "platform/appicon/AppIcon.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace olvarin;

TEST(QtAppIcon, BecomesTheIconOfEveryWindowAndAnnouncesTheChange)
{
    QtAppIcon appIcon;
    QSignalSpy changes(&appIcon, &AppIcon::iconChanged);
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::red);

    appIcon.setImage(image);

    EXPECT_EQ(changes.count(), 1);
    ASSERT_FALSE(QGuiApplication::windowIcon().isNull());
    EXPECT_EQ(QGuiApplication::windowIcon().pixmap(64, 64).toImage().pixelColor(32, 32), QColor(Qt::red));
    EXPECT_FALSE(appIcon.icon().isNull());
}
