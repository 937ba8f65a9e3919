#pragma once

#include "design/theme/DesignServices.h"
#include "platform/systemprefs/FakeSystemPrefs.h"
#include "support/QmlHarness.h"

#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>

namespace olvarin::test {

// A QML harness whose design views read fake desktop settings.
class DesignFixture : public ::testing::Test {
protected:
    DesignFixture()
    {
        design::DesignServices::setSystemPrefs(&prefs);
    }
    ~DesignFixture() override { design::DesignServices::setSystemPrefs(nullptr); }

    // Loads "import QtQuick; import Olvarin.Design" followed by body.
    QQuickItem* loadDesign(const QByteArray& body, QSize size = {400, 300})
    {
        harness = std::make_unique<QmlHarness>();
        return harness->loadInline("import QtQuick\nimport QtQuick.Layouts\nimport Olvarin.Design\n" + body, {}, size);
    }

    template <typename T = QQuickItem>
    T* child(QQuickItem* root, const char* objectName)
    {
        auto* found = root->findChild<T*>(QString::fromLatin1(objectName));
        EXPECT_NE(found, nullptr) << objectName;
        return found;
    }

    FakeSystemPrefs prefs;
    std::unique_ptr<QmlHarness> harness;
};

} // namespace olvarin::test
