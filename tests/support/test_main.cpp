#include "support/TestEnvironment.h"

#include <QApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    olvarin::test::prepareProcessEnvironment();
    // Widgets (the tray menu) need the widget application; it is a
    // QGuiApplication for everything else.
    QApplication app(argc, argv);
    olvarin::test::installMessageHandler();
    ::testing::InitGoogleMock(&argc, argv);
    const int status = RUN_ALL_TESTS();
    olvarin::test::removeProcessEnvironment();
    return status;
}
