/*
 * Checks process lookup against fixed stat lines, the test program itself and a child it starts.
 * The parser is tested on plain text, while the live tests compare answers with getpid, getppid
 * and Qt's own paths.
 */
#include "platform/processes/LinuxProcessInspector.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

using olvarin::platform::LinuxProcessInspector;

TEST(LinuxProcessInspector, ReadsTheParentAfterTheLastParenthesis)
{
    struct Case {
        QByteArray line;
        std::optional<qint32> parent;
    };
    // A process name may hold spaces and parentheses, so fields are counted from the last closing
    // one: "77 (odd) name) (x) R 4321" leaves R, then 4321. The value 99999999999 does not fit
    // qint32 and gives no parent.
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
        EXPECT_EQ(LinuxProcessInspector::parentFromStat(c.line), c.parent) << c.line.constData();
}

TEST(LinuxProcessInspector, KnowsThisProcessAndItsChild)
{
    LinuxProcessInspector inspector;
    const auto own = inspector.executablePath(qint32(::getpid()));
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_EQ(inspector.parentProcessId(qint32(::getpid())), qint32(::getppid()));

    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("5")});
    ASSERT_TRUE(child.waitForStarted());
    const auto pid = qint32(child.processId());
    EXPECT_EQ(inspector.parentProcessId(pid), qint32(::getpid()));
    EXPECT_EQ(inspector.executablePath(pid), QFileInfo(QStringLiteral("/bin/sleep")).canonicalFilePath());
    EXPECT_TRUE(inspector.terminate(pid));
    EXPECT_TRUE(child.waitForFinished(5000));
    // QProcess reports death by a signal as CrashExit; a sleep that ran to its end would give
    // NormalExit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

TEST(LinuxProcessInspector, NoAnswerForProcessesThatDoNotExist)
{
    LinuxProcessInspector inspector;
    for (const qint32 pid : {0, -5, 2147483647}) {
        EXPECT_FALSE(inspector.executablePath(pid)) << pid;
        EXPECT_FALSE(inspector.parentProcessId(pid)) << pid;
        EXPECT_FALSE(inspector.terminate(pid)) << pid;
    }
}
