#include "ShortcutFixture.h"
#include "design/DesignFixture.h"

#include "pages/settings/SettingsPage.h"
#include "pages/shared/PageServices.h"
#include "platform/accessibility/FakeAccessibilityPermission.h"
#include "platform/audioinputs/FakeAudioInputs.h"
#include "platform/spelling/FixedEnglishWords.h"
#include "stores/TranscriptHistory.h"
#include "stores/WordDictionary.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

// The Dictionary and Settings pages over real stores and a shortcut service
// on fake keys, drawn on the window's colour.
class PageViews : public DesignFixture {
protected:
    PageViews()
    {
        QFile::remove(dictionaryPath);
        pages::PageServices::install(&formats, &permissions);
        environment.settings = &settings;
        environment.history = &history;
        environment.reveal = &reveal;
        pages::SettingsEnvironment::install(&environment);
    }
    ~PageViews() override
    {
        harness.reset();
        pages::SettingsEnvironment::install(nullptr);
        pages::PageServices::install(nullptr, nullptr);
    }

    QQuickItem* loadPage(const QByteArray& page, QSize size)
    {
        harness.reset();
        harness = std::make_unique<QmlHarness>();
        return harness->loadInline(
            "import QtQuick\nimport Olvarin.Design\nimport Olvarin.Pages\n"
            "Rectangle {\n"
            "    color: OlvarinTheme.window\n"
            "    required property var store\n"
            "    required property var service\n" +
                page + "\n}\n",
            {{QStringLiteral("store"), QVariant::fromValue<QObject*>(&dictionary)},
             {QStringLiteral("service"), QVariant::fromValue<QObject*>(shortcut.service.get())}},
            size);
    }
    QQuickItem* loadDictionary(QSize size = {900, 640})
    {
        return loadPage("DictionaryView { anchors.fill: parent; model: null; dictionary: parent.store }",
                        size);
    }
    QQuickItem* loadSettings(QSize size = {900, 2000})
    {
        return loadPage("SettingsView { anchors.fill: parent; model: null; shortcut: parent.service;"
                        " engine: null; chooseAppearance: null }",
                        size);
    }

    // Renders in both languages and both schemes, named name-en-light and so on.
    void renderAll(const std::function<QQuickItem*()>& load, const QString& name)
    {
        for (const bool burmese : {false, true}) {
            for (const bool dark : {false, true}) {
                prefs.setDark(dark);
                setBurmese(burmese);
                QQuickItem* root = load();
                ASSERT_TRUE(root);
                // The arrivals of the blocks play out first.
                QTest::qWait(700);
                harness->renderToPng(
                    root,
                    QStringLiteral("%1-%2-%3").arg(name, burmese ? "my" : "en", dark ? "dark" : "light"));
            }
        }
        prefs.setDark(false);
        setBurmese(false);
    }

    bool shown(QQuickItem* root, const char* name)
    {
        QQuickItem* item = findItem(root, QString::fromLatin1(name));
        return item && item->isVisible();
    }

    const QString dictionaryPath = processRoot() + QStringLiteral("/page-views-dictionary.json");
    FakeClock clock;
    FixedEnglishWords english{QStringList{QStringLiteral("the")}};
    WordDictionary dictionary{dictionaryPath, clock, english};
    TranscriptHistory history{processRoot() + QStringLiteral("/page-views-history.json"), clock};
    ShortcutServices shortcut;
    pages::InterfaceFormats formats{localization, clock, QStringLiteral("en_US"), QTimeZone::utc()};
    FakeAudioInputs inputs;
    FakeAccessibilityPermission accessibility;
    pages::Permissions permissions{inputs, accessibility};
    platform::FakeFileReveal reveal;
    pages::SettingsEnvironment environment;
};

TEST_F(PageViews, DictionaryShowsItsEmptyStatesAndGridByTheStore)
{
    QQuickItem* root = loadDictionary();
    ASSERT_TRUE(root);
    harness->render(root);
    EXPECT_TRUE(shown(root, "dictionaryEmpty"));
    EXPECT_FALSE(shown(root, "dictionarySearch"));
    EXPECT_FALSE(shown(root, "dictionaryFilter"));
    harness->renderToPng(root, QStringLiteral("dictionary-empty"));

    dictionary.add(QStringLiteral("Thandar"), QStringLiteral("tan da"));
    dictionary.add(QStringLiteral("မင်္ဂလာပါ"), QStringLiteral("မဂ်လာပါ"));
    harness->render(root);
    EXPECT_FALSE(shown(root, "dictionaryEmpty"));
    EXPECT_TRUE(shown(root, "dictionarySearch"));
    EXPECT_TRUE(shown(root, "dictionaryFilter"));
    EXPECT_TRUE(shown(root, "dictionaryGrid"));

    findItem(root, QStringLiteral("dictionaryView"))
        ->property("rules")
        .value<QObject*>()
        ->setProperty("query", QStringLiteral("nothing like it"));
    harness->render(root);
    EXPECT_TRUE(shown(root, "dictionaryNoMatches"));
    EXPECT_TRUE(shown(root, "dictionarySearch"));
    EXPECT_FALSE(shown(root, "dictionaryGrid"));
}

TEST_F(PageViews, DictionaryRendersInBothLanguagesAndSchemes)
{
    dictionary.add(QStringLiteral("Thandar"), QStringLiteral("tan da"));
    dictionary.add(QStringLiteral("Thandar"), QStringLiteral("than dar"));
    dictionary.add(QStringLiteral("မင်္ဂလာပါ"), QStringLiteral("မဂ်လာပါ"));
    dictionary.add(QStringLiteral("Kubernetes"), QStringLiteral("cooper netties"));
    dictionary.add(QStringLiteral("Daw Aung San Suu Kyi"), QString());
    dictionary.learn(QStringLiteral("meet the Hlaing"), QStringLiteral("meet the Hlaingg"));
    renderAll([this] { return loadDictionary(); }, QStringLiteral("dictionary"));
    renderAll([this] { return loadDictionary({560, 640}); }, QStringLiteral("dictionary-narrow"));
}

TEST_F(PageViews, SettingsShowsItsSectionsByState)
{
    QQuickItem* root = loadSettings();
    ASSERT_TRUE(root);
    harness->render(root);
    // No sharing service, no formatter in this environment.
    EXPECT_FALSE(shown(root, "improvementGroup"));
    EXPECT_TRUE(shown(root, "appearanceGroup"));
    EXPECT_FALSE(shown(root, "shortcutReset"));
    EXPECT_FALSE(shown(root, "shortcutCaptureDot"));
    EXPECT_FALSE(shown(root, "historyShow") && findItem(root, QStringLiteral("historyShow"))->isEnabled());

    shortcut.service->beginCapture();
    harness->render(root);
    EXPECT_TRUE(shown(root, "shortcutCaptureDot"));
    EXPECT_EQ(shortcut.hotKeys.monitorCount() > 0, true);
    harness->renderToPng(root, QStringLiteral("settings-capturing"));
    shortcut.service->endCapture();

    shortcut.service->registerShortcut(Shortcut::functionKey());
    harness->render(root);
    EXPECT_TRUE(shown(root, "shortcutReset"));

    // Once allowed, the accessibility row says which applications need a
    // restart before words can land in them.
    const auto accessibilityCaption = [&] {
        QQuickItem* caption =
            findItem(findItem(root, QStringLiteral("accessibilityRow")), QStringLiteral("settingRowCaption"));
        return caption ? caption->property("text").toString() : QString();
    };
    EXPECT_EQ(accessibilityCaption(), QStringLiteral("Lets Olvarin type into other apps"));
    accessibility.setEnabled(true);
    harness->render(root);
    EXPECT_TRUE(accessibilityCaption().contains(QStringLiteral("Restart web browsers")))
        << accessibilityCaption().toStdString();
}

TEST_F(PageViews, SettingsRendersInBothLanguagesAndSchemes)
{
    renderAll([this] { return loadSettings(); }, QStringLiteral("settings"));
    renderAll([this] { return loadSettings({560, 2200}); }, QStringLiteral("settings-narrow"));
    accessibility.setEnabled(true);
    renderAll([this] { return loadSettings({560, 2200}); }, QStringLiteral("settings-narrow-allowed"));
}

} // namespace
} // namespace olvarin::test
