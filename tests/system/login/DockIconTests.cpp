/*
 * Checks how a saved icon choice is read, turned into an image and shown on the running
 * application. The choice is a string in the settings under "dockIcon"; the dockIcon functions map
 * it to an enum value and then to an image, which DockIconApplier hands to a fake that counts
 * calls and keeps the last image. The applier also reacts to changes of the setting, so a test
 * only has to store a new value to see it shown.
 */
#include "core/Settings.h"
#include "platform/appicon/RunningAppIcon.h"
#include "support/TestEnvironment.h"
#include "system/login/DockIcon.h"

#include <gtest/gtest.h>

using namespace olvarin;

namespace {
class DockIconTest : public ::testing::Test {
protected:
    Settings settings{test::processRoot() + QStringLiteral("/settings.json")};
};
} // namespace

TEST_F(DockIconTest, SavedChoiceFallsBackToVoiceFeather)
{
    // Nothing is stored yet, so this is the default.
    EXPECT_EQ(dockIcon::saved(settings), DockIcon::voiceFeather);
    // Names must match exactly, including case: "English" falls back just as an unknown name or a
    // boolean does.
    const std::pair<QVariant, DockIcon> cases[] = {
        {QStringLiteral("english"), DockIcon::english},
        {QStringLiteral("burmese"), DockIcon::burmese},
        {QStringLiteral("tazaungdaing"), DockIcon::tazaungdaing},
        {QStringLiteral("voiceFeather"), DockIcon::voiceFeather},
        {QStringLiteral("English"), DockIcon::voiceFeather},
        {QStringLiteral("sunset"), DockIcon::voiceFeather},
        {true, DockIcon::voiceFeather},
    };
    for (const auto& [stored, expected] : cases) {
        settings.setValue(QStringLiteral("dockIcon"), stored);
        EXPECT_EQ(dockIcon::saved(settings), expected) << stored.toString().toStdString();
    }
}

TEST_F(DockIconTest, EveryChoiceHasItsRawValueAndImage)
{
    // The order matters, because the loop pairs these names with allCases by index.
    const QStringList rawValues{QStringLiteral("voiceFeather"), QStringLiteral("burmese"),
                                QStringLiteral("english"), QStringLiteral("tazaungdaing")};
    ASSERT_EQ(dockIcon::allCases.size(), size_t(rawValues.size()));
    QList<QImage> images;
    for (size_t i = 0; i < dockIcon::allCases.size(); ++i) {
        const DockIcon icon = dockIcon::allCases[i];
        EXPECT_EQ(dockIcon::rawValue(icon), rawValues.at(i));
        EXPECT_EQ(dockIcon::fromRawValue(rawValues.at(i)), icon);
        const auto image = dockIcon::image(icon);
        // The image is dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(image.has_value()) << rawValues.at(i).toStdString();
        // The artwork's largest size: a rounded tile with transparent
        // corners, its own for every choice.
        EXPECT_EQ(image->size(), QSize(512, 512));
        EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0);
        // This point is centred across the tile and 64 pixels above its bottom edge, so it lies
        // inside the rounded shape and must be opaque.
        EXPECT_EQ(qAlpha(image->pixel(256, 448)), 255);
        EXPECT_FALSE(images.contains(*image)) << rawValues.at(i).toStdString();
        images.append(*image);
    }
    EXPECT_EQ(dockIcon::resourceName(DockIcon::english), QStringLiteral("OlvarinEnglish"));
    EXPECT_EQ(dockIcon::resourceName(DockIcon::tazaungdaing), QStringLiteral("OlvarinTazaungdaing"));
    EXPECT_EQ(dockIcon::resourcePath(DockIcon::english), QStringLiteral(":/appicons/OlvarinEnglish-512.png"));
}

TEST_F(DockIconTest, ApplierShowsTheSavedIconAndFollowsEveryChange)
{
    FakeRunningAppIcon appIcon;
    DockIconApplier applier(settings, appIcon);
    applier.applySaved();
    EXPECT_EQ(appIcon.shown(), 1);
    EXPECT_EQ(appIcon.lastImage(), *dockIcon::image(DockIcon::voiceFeather));

    settings.setValue(QStringLiteral("dockIcon"), QStringLiteral("burmese"));
    // The change is shown during setValue(), with no event loop running, and exactly once.
    EXPECT_EQ(appIcon.shown(), 2);
    EXPECT_EQ(appIcon.lastImage(), *dockIcon::image(DockIcon::burmese));
    EXPECT_FALSE(appIcon.icon().isNull());

    // A change to another setting must not set the icon again, so the count stays at 2.
    settings.setValue(QStringLiteral("appLanguage"), QStringLiteral("my"));
    EXPECT_EQ(appIcon.shown(), 2);
}

TEST_F(DockIconTest, ImageReadAheadIsShownOnlyWhileItsChoiceIsStillSaved)
{
    struct Case {
        const char* name;
        std::optional<QString> changedAfterReading;
        DockIcon shown;
    };
    const Case cases[] = {
        {"unchanged", std::nullopt, DockIcon::burmese},
        {"changed while reading", QStringLiteral("english"), DockIcon::english},
    };
    for (const Case& c : cases) {
        // The previous case may have left "english" stored, so each one starts again from
        // "burmese" before its applier exists.
        settings.setValue(QStringLiteral("dockIcon"), QStringLiteral("burmese"));
        FakeRunningAppIcon appIcon;
        DockIconApplier applier(settings, appIcon);
        applier.readSavedAhead();
        if (c.changedAfterReading) {
            settings.setValue(QStringLiteral("dockIcon"), *c.changedAfterReading);
            // The new choice shows even though applySaved() hasn't run yet. That later call must
            // then not bring back the burmese image read ahead.
            EXPECT_EQ(appIcon.lastImage(), *dockIcon::image(c.shown)) << c.name;
        }
        applier.applySaved();
        EXPECT_EQ(appIcon.lastImage(), *dockIcon::image(c.shown)) << c.name;
    }
}
