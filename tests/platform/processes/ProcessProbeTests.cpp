/*
 * Checks the process probe first on literal stat lines, then on live processes: this one, whose
 * parent and path are known from the system, and a spawned sleep that is finally terminated
 * through the probe.
 */
#include "platform/processes/LinuxProcessProbe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

using olvarin::platform::LinuxProcessProbe;

TEST(LinuxProcessProbe, ReadsTheParentAfterTheLastParenthesis)
{
    struct Case {
        QByteArray line;
        std::optional<qint32> parent;
    };
    // Parsing starts behind the last closing parenthesis, because a name can contain some itself.
    // Parent 0 is a valid answer and differs from nullopt, which stands for missing, non-numeric
    // or out-of-range fields.
    const Case cases[] = {
        {"1234 (llama-server) S 1 1234 1234 0 -1 4194560", 1},
        {"77 (odd) name) (x) R 4321 77 77", 4321},
        {"77 (spaces in name) Z 0 77", 0},
        {"77 (no fields)", std::nullopt},
        {"garbage without parentheses", std::nullopt},
        {"77 (x) S notanumber 1", std::nullopt},
        {"77 (x) S 99999999999 1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinuxProcessProbe::parentFromStat(c.line), c.parent) << c.line.constData();
}

TEST(LinuxProcessProbe, KnowsThisProcessAndItsChild)
{
    LinuxProcessProbe probe;
    const auto own = probe.executablePath(qint32(::getpid()));
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_EQ(probe.parentProcessId(qint32(::getpid())), qint32(::getppid()));

    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("5")});
    ASSERT_TRUE(child.waitForStarted());
    const auto pid = qint32(child.processId());
    EXPECT_EQ(probe.parentProcessId(pid), qint32(::getpid()));
    EXPECT_EQ(probe.executablePath(pid), QFileInfo(QStringLiteral("/bin/sleep")).canonicalFilePath());
    EXPECT_TRUE(probe.terminate(pid));
    EXPECT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

TEST(LinuxProcessProbe, NoAnswerForProcessesThatDoNotExist)
{
    LinuxProcessProbe probe;
    // To kill(), 0 and negative ids mean process groups, so terminate has to refuse them rather
    // than pass them on.
    for (const qint32 pid : {0, -5, 2147483647}) {
        EXPECT_FALSE(probe.executablePath(pid)) << pid;
        EXPECT_FALSE(probe.parentProcessId(pid)) << pid;
        EXPECT_FALSE(probe.terminate(pid)) << pid;
    }
}
