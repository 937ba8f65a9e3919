#include "StandIn.h"

#include "engine/EngineFiles.h"
#include "engine/OrphanSweep.h"
#include "platform/processes/FakeProcessProbe.h"
#include "platform/processes/LinuxProcessProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;

namespace {

class OrphanSweep : public ::testing::Test {
protected:
    // The file stays empty, since the sweep's cases differ only in the name.
    QString marker(const QString& name) const
    {
        const QString path = temporary + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    StandInRuntime runtime{"runtime"};
    QString temporary = *engineFiles::temporaryFolder();
};

TEST_F(OrphanSweep, StopsOnlyServersWhoseParentIsGone)
{
    platform::FakeProcessProbe processes;
    const QString server = runtime.server();
    const QString linked = processRoot() + "/linked-server";
    ASSERT_TRUE(QFile::link(server, linked));
    processes.add(13, {"/usr/bin/vim", 1});
    processes.add(14, {server, 1});
    processes.add(15, {server, 4242});
    processes.add(16, {server, std::nullopt});
    processes.add(17, {linked, 1});
    // Linux appends this suffix to a process's program path once the file is removed, so the path
    // no longer equals the server's.
    processes.add(18, {server + " (deleted)", 1});

    struct Case {
        QString name;
        bool markerKept;
    };
    // The first six names hold no usable id: nothing, letters, zero, a sign, or a number beyond 32
    // bits. The signed ones matter because 14 is an orphan that a lenient parser would stop.
    const QList<Case> cases{
        {"olvarin-engine-server-.pid", true},    {"olvarin-engine-server-abc.pid", true},
        {"olvarin-engine-server-0.pid", true},   {"olvarin-engine-server--14.pid", true},
        {"olvarin-engine-server-+14.pid", true}, {"olvarin-engine-server-99999999999.pid", true},
        {"olvarin-engine-server-12.pid", false}, // no such process
        {"olvarin-engine-server-13.pid", false}, // the id now runs another program
        {"olvarin-engine-server-14.pid", false}, // an orphaned server
        {"olvarin-engine-server-15.pid", true},  // a server with a live parent
        {"olvarin-engine-server-16.pid", true},  // parent unknown
        {"olvarin-engine-server-17.pid", false}, // the server reached through a link
        {"olvarin-engine-server-18.pid", false}, // a deleted program is not the server
        {"olvarin-engine-other-12.pid", true},   {"olvarin-engine-server-12.pid.bak", true},
    };
    for (const Case& c : cases)
        marker(c.name);
    stopOrphanedServer(runtime.root(), temporary, processes);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(temporary + "/" + c.name), c.markerKept) << c.name.toStdString();
    // The list comparison also checks order and repeats: 14 and 17 once each, and not 18, although
    // its parent is 1.
    EXPECT_EQ(processes.terminated(), (QList<qint32>{14, 17}));
}

TEST_F(OrphanSweep, AMissingTemporaryFolderIsNothingToSweep)
{
    platform::FakeProcessProbe processes;
    stopOrphanedServer(runtime.root(), processRoot() + "/absent", processes);
    EXPECT_TRUE(processes.terminated().isEmpty());
}

TEST_F(OrphanSweep, StopsARealOrphanedServer)
{
    qint64 pid = 0;
    const int port = engineFiles::freeLoopbackPort();
    ASSERT_TRUE(QProcess::startDetached(
        runtime.server(), {"--host", "127.0.0.1", "--port", QString::number(port), "--alias", "x"}, QString(),
        &pid));
    platform::LinuxProcessProbe processes;
    // The server itself reports this event, so the id now runs the server program.
    ASSERT_TRUE(waitUntil([&] { return !runtime.events("start").isEmpty(); }));
    // The sweep takes parent 1 as the sign of an orphan. Under another adopter the test must kill
    // the process itself, because a detached one outlives it.
    if (processes.parentProcessId(qint32(pid)) != 1) {
        ::kill(pid_t(pid), SIGKILL);
        GTEST_SKIP() << "a detached process is adopted by a subreaper here, not by process 1";
    }
    const QString path = marker(engineFiles::markerFileName(qint32(pid)));
    stopOrphanedServer(runtime.root(), temporary, processes);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(waitUntil([&] { return !processExists(pid); }));
}

} // namespace
