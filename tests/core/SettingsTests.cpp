#include "core/BoundedFile.h"
#include "core/Settings.h"
#include "support/DamagedFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// Opens the store, changes one value and writes it out.
void openAndChange(const QString& path)
{
    Settings settings(path);
    EXPECT_FALSE(settings.contains(QStringLiteral("appLanguage")));
    settings.setValue(QStringLiteral("pillSounds"), false);
    settings.sync();
}
} // namespace

TEST(Settings, NewFileAndItsFolderArePrivate)
{
    const QString folder = test::processRoot() + QStringLiteral("/fresh/Olvarin");
    openAndChange(folder + QStringLiteral("/settings.json"));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(folder + QStringLiteral("/settings.json")), mode_t(0600));
}

TEST(Settings, UnreadableFileIsMovedAsideOnceAndNeverWrittenOver)
{
    const QString folder = test::processRoot() + QStringLiteral("/config/Olvarin");
    const QString path = folder + QStringLiteral("/settings.json");
    const QString aside = folder + QStringLiteral("/settings.unreadable.json");
    const std::pair<const char*, QByteArray> contents[] = {
        {"cut short", R"({"appLanguage":"my","dictationShortcut":{"key)"},
        {"invalid UTF-8", QByteArray(R"({"appLanguage":"m)") + "\xC3\x28" + R"("})"},
        {"invalid JSON", "appLanguage=my"},
        {"not an object", R"(["appLanguage","my"])"},
    };
    for (const auto& [name, bytes] : contents) {
        SCOPED_TRACE(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        openAndChange(path);
        EXPECT_EQ(bytesOf(aside), bytes);
        Settings reopened(path);
        EXPECT_EQ(reopened.boolean(QStringLiteral("pillSounds")), false);
        EXPECT_EQ(bytesOf(aside), bytes);
    }
    for (const auto& [name, damage] : test::damagedFiles()) {
        SCOPED_TRACE(name);
        QDir(folder).removeRecursively();
        if (!test::placeDamage(path, damage, fileLimits::settings + 1))
            continue;
        const QString before = test::describeEntry(path);
        openAndChange(path);
        EXPECT_EQ(test::describeEntry(aside), before);
        EXPECT_EQ(Settings(path).boolean(QStringLiteral("pillSounds")), false);
    }
}

TEST(Settings, AnEarlierUnreadableFileIsKeptWhenAnotherOneIsMovedAside)
{
    const QString folder = test::processRoot() + QStringLiteral("/config/Olvarin");
    const QString path = folder + QStringLiteral("/settings.json");
    QDir().mkpath(folder);
    for (const QByteArray& bytes : {QByteArray("{first"), QByteArray("{second")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        Settings settings(path);
    }
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/settings.unreadable.json")), QByteArray("{first"));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/settings.unreadable-2.json")), QByteArray("{second"));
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
