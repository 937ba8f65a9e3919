#include "core/Settings.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace olvarin;

TEST(Settings, KeepsValueTypesAcrossInstances)
{
    const QString path = test::processRoot() + QStringLiteral("/config/types.json");
    {
        Settings settings(path);
        settings.setValue(QStringLiteral("off"), false);
        settings.setValue(QStringLiteral("text"), QStringLiteral("false"));
        settings.setValue(QStringLiteral("count"), 3);
        settings.setValue(QStringLiteral("ratio"), 0.25);
        settings.sync();
    }
    Settings settings(path);
    EXPECT_EQ(settings.boolean(QStringLiteral("off")), false);
    EXPECT_EQ(settings.boolean(QStringLiteral("absent")), std::nullopt);
    EXPECT_EQ(settings.boolean(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(settings.boolean(QStringLiteral("count")), std::nullopt);
    EXPECT_EQ(settings.string(QStringLiteral("text")), QStringLiteral("false"));
    EXPECT_EQ(settings.integer(QStringLiteral("count")), 3);
    EXPECT_EQ(settings.integer(QStringLiteral("off")), std::nullopt);
    EXPECT_EQ(settings.number(QStringLiteral("ratio")), 0.25);
    EXPECT_TRUE(settings.boolOr(QStringLiteral("absent"), true));
    EXPECT_TRUE(settings.boolOr(QStringLiteral("text"), true));
    EXPECT_FALSE(settings.boolOr(QStringLiteral("off"), true));
}

TEST(Settings, AnnouncesChangesOnlyWhenTheValueChanges)
{
    Settings settings(test::processRoot() + QStringLiteral("/config/changes.json"));
    QSignalSpy spy(&settings, &Settings::valueChanged);
    settings.setValue(QStringLiteral("pillSounds"), true);
    settings.setValue(QStringLiteral("pillSounds"), true);
    settings.remove(QStringLiteral("pillSounds"));
    settings.remove(QStringLiteral("pillSounds"));
    EXPECT_EQ(spy.count(), 2);
}
