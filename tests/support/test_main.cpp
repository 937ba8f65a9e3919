#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    olvarin::test::prepareProcessEnvironment();
    QGuiApplication app(argc, argv);
    olvarin::test::installMessageHandler();
    ::testing::InitGoogleMock(&argc, argv);
    const int status = RUN_ALL_TESTS();
    olvarin::test::removeProcessEnvironment();
    return status;
}
