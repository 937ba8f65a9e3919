#pragma once

#include "core/Localization.h"
#include "core/LocalizationTranslator.h"
#include "core/Settings.h"
#include "design/theme/DesignServices.h"
#include "platform/systemprefs/FakeSystemPrefs.h"
#include "support/FakeClock.h"
#include "support/QmlHarness.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>

namespace olvarin::test {

// A QML harness whose views read fake desktop settings, run on a fake clock
// and show a real interface language (English until a test switches it).
class DesignFixture : public ::testing::Test {
protected:
    DesignFixture()
        : settings(processRoot() + QStringLiteral("/design-settings.json")),
          localization(settings, {QStringLiteral("en-GB")}), translator(localization)
    {
        localization.setLanguage(AppLanguage::english);
        Localization::setShared(&localization);
        QCoreApplication::installTranslator(&translator);
    }
    ~DesignFixture() override
    {
        harness.reset();
        QCoreApplication::removeTranslator(&translator);
        Localization::setShared(nullptr);
    }

    void setBurmese(bool burmese)
    {
        localization.setLanguage(burmese ? AppLanguage::burmese : AppLanguage::english);
        if (harness)
            harness->engine().retranslate();
    }

    // What a fixture hands each new engine before it loads a view, beyond
    // the clock and the desktop settings.
    virtual void prepare(QQmlEngine&) {}
    // A new harness in place of the last one, prepared.
    QmlHarness& newHarness()
    {
        harness.reset();
        harness = std::make_unique<QmlHarness>();
        design::DesignServices::handTo(harness->engine(), {.clock = &clock, .systemPrefs = &prefs});
        prepare(harness->engine());
        return *harness;
    }

    // Loads "import QtQuick; import QtQuick.Layouts; import Olvarin.Design"
    // followed by body.
    QQuickItem* loadDesign(const QByteArray& body, QSize size = {400, 300})
    {
        newHarness();
        return harness->loadInline("import QtQuick\nimport QtQuick.Layouts\nimport Olvarin.Design\n" + body,
                                   {}, size);
    }

    // Looks through QObject children and visual children (delegates that a
    // Repeater creates are only the latter).
    QQuickItem* child(QObject* root, const char* objectName)
    {
        QQuickItem* found = findItem(root, QString::fromLatin1(objectName));
        EXPECT_NE(found, nullptr) << objectName;
        return found;
    }

    static QQuickItem* findItem(QObject* root, const QString& objectName)
    {
        if (auto* found = root->findChild<QQuickItem*>(objectName))
            return found;
        if (auto* item = qobject_cast<QQuickItem*>(root)) {
            for (QQuickItem* visual : item->childItems()) {
                if (visual->objectName() == objectName)
                    return visual;
                if (QQuickItem* found = findItem(visual, objectName))
                    return found;
            }
        }
        return nullptr;
    }

    Settings settings;
    Localization localization;
    LocalizationTranslator translator;
    FakeSystemPrefs prefs;
    FakeClock clock;
    std::unique_ptr<QmlHarness> harness;
};

} // namespace olvarin::test
