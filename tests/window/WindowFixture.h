#pragma once

#include "app/Application.h"
#include "stores/TranscriptHistory.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace olvarin::test {

// A sound server of this test process's own, with an output nobody hears,
// for the application's real audio facilities: without one, Qt's audio and
// ours report a failed connection. PULSE_SERVER points at it. It leaves by
// itself once no client has been connected for a minute (after the process
// ended, or a long stretch of tests without the application); it is started
// again when a test finds it gone.
class PrivateSoundServer {
public:
    PrivateSoundServer()
    {
        static const QString socket = processRoot() + QStringLiteral("/sound-server");
        qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + socket));
        if (answers())
            return;
        // Quiet: as root it warns that it is not meant to run as root.
        QProcess server;
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start(QStringLiteral("pulseaudio"),
                     {QStringLiteral("--daemonize=yes"), QStringLiteral("-n"),
                      QStringLiteral("--exit-idle-time=60"),
                      QStringLiteral("--load=module-native-protocol-unix socket=") + socket,
                      QStringLiteral("--load=module-null-sink sink_name=speakers")});
        server.waitForFinished(10000);
        QElapsedTimer timer;
        timer.start();
        while (!answers() && timer.elapsed() < 10000)
            QTest::qWait(50);
        EXPECT_TRUE(answers()) << "the private sound server did not start";
    }

private:
    static bool answers()
    {
        QProcess info;
        info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit &&
               info.exitCode() == 0;
    }
};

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
    Dictation& model() { return application.dictation(); }

    PrivateSoundServer soundServer;
    Application application{false};
    bool started = false;
};

} // namespace olvarin::test
