#pragma once

#include "app/Application.h"
#include "stores/TranscriptHistory.h"
#include "support/PrivateSoundServer.h"
#include "support/QmlHarness.h"

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace olvarin::test {

// The passive application with the onboarding finished, so that the main
// window shows its content.
class WindowFixture : public ::testing::Test {
protected:
    // beforeStart: what a test changes before the window is made.
    explicit WindowFixture(const std::function<void(Application&)>& beforeStart = {})
    {
        QFile::remove(TranscriptHistory::defaultFilePath());
        application.settings().setValue(QStringLiteral("onboardingDone"), true);
        if (beforeStart)
            beforeStart(application);
        started = application.start();
        // The window shows before the history file is read; a person meets the
        // page once it has arrived.
        started = started && QTest::qWaitFor([&] { return !application.history().loading(); }, 10000);
    }

    QQuickItem* find(const char* name) const
    {
        QQuickWindow* window = application.mainWindow();
        return window ? findIn(window->contentItem(), QString::fromLatin1(name)) : nullptr;
    }
    static QQuickItem* findIn(QQuickItem* root, const QString& name)
    {
        if (root->objectName() == name)
            return root;
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* found = findIn(child, name))
                return found;
        }
        return nullptr;
    }
    // Waits until the named item is shown (or hidden) and its transition done.
    bool settlesShown(const char* name, bool shown)
    {
        return QTest::qWaitFor(
            [&] {
                QQuickItem* item = find(name);
                const bool isShown = item && item->isVisible() && item->opacity() == 1;
                const bool isGone = !item || !item->isVisible();
                return shown ? isShown : isGone;
            },
            3000);
    }
    // Draws the main window's next frame (see drawNextFrame).
    bool drawFrame()
    {
        QQuickWindow* window = application.mainWindow();
        return window && drawNextFrame(*window);
    }
    Dictation& model() { return application.dictation(); }

    PrivateSoundServer soundServer;
    Application application{false};
    bool started = false;
};

} // namespace olvarin::test
