#pragma once

#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QTest>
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
        EXPECT_TRUE(QTest::qWaitFor(answers, 10000)) << "the private sound server did not start";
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

} // namespace olvarin::test
