// The helper as a real child process: protocol, lock, and restoring after
// the application (or both processes) died.
#include "system/fnaction/FileFnActionStorage.h"
#include "system/fnaction/FnActionError.h"
#include "system/fnaction/SystemFnAction.h"

#include "core/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace olvarin;

namespace {

std::chrono::milliseconds replyLimit()
{
    return olvarin::test::stretched(SystemFnAction::defaultReplyTimeout);
}

const QString hostProgram = QStringLiteral(OLVARIN_FN_TEST_HOST);

// The children are given no folder on their command line, so the fixture works in the application
// folder, where they look for the same files.
class FnActionProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = appPaths::applicationFolder();
        QDir().mkpath(folder);
        storage = std::make_unique<FileFnActionStorage>(folder);
    }

    void TearDown() override
    {
        // Children inherit the environment, so a behaviour left set would change the helpers of
        // the next test.
        qunsetenv("OLVARIN_TEST_HELPER_BEHAVIOUR");
        for (QProcess* parent : parents) {
            parent->kill();
            // Waiting after the kill lets the process end before its QProcess is deleted.
            parent->waitForFinished(3000);
            delete parent;
        }
    }

    void setSystem(std::optional<int> preference, int live)
    {
        storage->setLiveValue(live);
        storage->writePreference(preference);
    }

    bool journalExists() const { return QFile::exists(storage->journalPath()); }

    // True once no helper holds the lock (every helper has exited), within a
    // few seconds of real time.
    bool waitUntilUnlocked()
    {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/fn-system-action.lock"));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            // The file is opened without O_CREAT, so a lock file that doesn't exist yet counts as
            // not unlocked and is polled for again.
            const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
            if (fd >= 0) {
                // Each open has its own flock state, so this attempt conflicts with a helper's
                // lock. Closing the descriptor drops the lock again, which leaves it free for the
                // next helper.
                const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
                ::close(fd);
                if (free)
                    return true;
            }
            QThread::msleep(20);
        }
        return false;
    }

    // A stand-in application holding the lease; returns its helper's pid.
    pid_t startHoldingParent(QProcess*& parent)
    {
        parent = new QProcess;
        // Registered before the start, so TearDown() also cleans up after a start that fails.
        parents.push_back(parent);
        parent->start(hostProgram, {QStringLiteral("--hold-lease")});
        // The host prints its line only after launch() has returned, so the lease is already held
        // once the line arrives.
        if (!parent->waitForStarted(3000) || !parent->waitForReadyRead(5000))
            return 0;
        const QByteArray line = parent->readLine().trimmed();
        if (!line.startsWith("HOLDING "))
            return 0;
        // "HOLDING " is 8 characters long, so "HOLDING 4711" gives 4711. Callers must check for 0,
        // the failure value, before using the result: kill() with pid 0 signals the caller's whole
        // process group.
        return pid_t(line.mid(8).toInt());
    }

    // Turns an EngineError into its message so that tests can compare text. Other exception types
    // pass through and fail the test.
    QString failureOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const EngineError& error) {
            return error.message();
        }
        return QStringLiteral("<no failure>");
    }

    QString folder;
    std::unique_ptr<FileFnActionStorage> storage;
    std::vector<QProcess*> parents;
};

TEST_F(FnActionProcessTest, ReadyThenRestoredWhenTheInputCloses)
{
    setSystem(1, 2);
    SystemFnAction action(hostProgram, replyLimit());
    // launch() returns only after the helper has answered, so the zeros and the journal can be
    // checked at once, without polling.
    action.launch(false);
    EXPECT_TRUE(action.isActive());
    EXPECT_TRUE(action.isProcessRunning());
    EXPECT_TRUE(journalExists());
    EXPECT_EQ(storage->readPreference(), 0);
    EXPECT_EQ(storage->liveValue(), 0);

    // release() likewise waits until the helper has restored the values; the checks below read
    // them directly.
    action.release();
    EXPECT_FALSE(action.isActive());
    EXPECT_FALSE(action.isProcessRunning());
    EXPECT_FALSE(journalExists());
    EXPECT_EQ(storage->readPreference(), 1);
    EXPECT_EQ(storage->liveValue(), 2);
    EXPECT_TRUE(waitUntilUnlocked());
    // Releasing without a helper does nothing.
    EXPECT_NO_THROW(action.release());
}

TEST_F(FnActionProcessTest, ApplicationExecutableBecomesTheHelperWhenAsked)
{
    setSystem(2, 3);
    // The whole application starts here, slowly on a loaded machine or under
    // a sanitizer: what is tested is that it answers as the helper at all.
    SystemFnAction action(QStringLiteral(OLVARIN_APPLICATION), std::chrono::seconds(30));
    action.launch(false);
    EXPECT_EQ(storage->liveValue(), 0);
    action.release();
    EXPECT_EQ(storage->liveValue(), 3);
    // The journal is gone after the release, so this recovery run has nothing to do and must still
    // succeed.
    EXPECT_NO_THROW(action.launch(true));
}

TEST_F(FnActionProcessTest, TheHelperInheritsNoOtherDescriptorOfTheApplication)
{
    setSystem(1, 1);
    const QString strayPath = test::processRoot() + QStringLiteral("/stray-descriptor");
    // Opened without O_CLOEXEC, so the descriptor would pass into the helper unless the launch
    // closes it there.
    const int stray = ::open(QFile::encodeName(strayPath).constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(stray, 0);
    SystemFnAction action(hostProgram, replyLimit());
    action.launch(false);
    ::close(stray);
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(action.processId()));
    // QDir::System is needed to list descriptors that refer to pipes, such as the helper's input
    // and output.
    const QStringList open = descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // With an empty list the loop below would pass without having checked anything.
    ASSERT_FALSE(open.isEmpty());
    for (const QString& descriptor : open)
        EXPECT_NE(QFileInfo(descriptors.filePath(descriptor)).symLinkTarget(), strayPath)
            << descriptor.toStdString();
    action.release();
}

TEST_F(FnActionProcessTest, OtherChildrenDoNotKeepTheLeaseAlive)
{
    setSystem(1, 1);
    SystemFnAction action(hostProgram, replyLimit());
    action.launch(false);
    // Started while the lease is held, like the speech server.
    QProcess other;
    // If this child inherited the write end of the helper's input pipe, the helper would see no
    // end of input while the sleep runs, and release() would fail.
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted(3000));
    EXPECT_NO_THROW(action.release());
    EXPECT_EQ(storage->liveValue(), 1);
    other.kill();
    other.waitForFinished(3000);
}

TEST_F(FnActionProcessTest, RecoverOnlyWithoutJournalAnswersRestoredAndTouchesNothing)
{
    SystemFnAction action(hostProgram, replyLimit());
    action.launch(true);
    EXPECT_FALSE(action.isActive());
    EXPECT_FALSE(action.isProcessRunning());
    EXPECT_FALSE(QFile::exists(storage->settingPath()));
    // The helper creates its lock file even when there is nothing to recover. Reading by the group
    // and reading or writing by others must be off.
    const QFile lock(folder + QStringLiteral("/fn-system-action.lock"));
    EXPECT_TRUE(lock.exists());
    EXPECT_EQ(lock.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

// SIGKILL leaves the application no chance to clean up. The kernel closes its end of the pipe, and
// the helper takes that end of input as the signal to restore. It does so on its own time, hence
// the wait for the lock before the checks.
TEST_F(FnActionProcessTest, HelperRestoresWhenTheApplicationIsKilled)
{
    setSystem(std::nullopt, 2);
    QProcess* parent = nullptr;
    const pid_t helper = startHoldingParent(parent);
    ASSERT_GT(helper, 0);
    EXPECT_EQ(storage->liveValue(), 0);
    EXPECT_TRUE(journalExists());

    ::kill(pid_t(parent->processId()), SIGKILL);
    ASSERT_TRUE(waitUntilUnlocked());
    EXPECT_FALSE(journalExists());
    EXPECT_EQ(storage->readPreference(), std::nullopt);
    EXPECT_EQ(storage->liveValue(), 2);
}

TEST_F(FnActionProcessTest, RecoverOnlyRunRestoresAfterBothDied)
{
    setSystem(3, 1);
    QProcess* parent = nullptr;
    const pid_t helper = startHoldingParent(parent);
    // The helper has to die first: if the application went before it, the helper would see its
    // input close and might restore. The kernel frees the lock of a dead process, so here an
    // unlocked file does not mean restored values.
    ASSERT_GT(helper, 0);
    ::kill(helper, SIGKILL);
    ::kill(pid_t(parent->processId()), SIGKILL);
    ASSERT_TRUE(waitUntilUnlocked());
    EXPECT_TRUE(journalExists());
    EXPECT_EQ(storage->liveValue(), 0);

    SystemFnAction recovery(hostProgram);
    // The journal the dead helper left tells the next start to recover.
    EXPECT_TRUE(recovery.restorePending());
    recovery.launch(true);
    EXPECT_FALSE(journalExists());
    EXPECT_FALSE(recovery.restorePending());
    EXPECT_EQ(storage->readPreference(), 3);
    EXPECT_EQ(storage->liveValue(), 1);
}

TEST_F(FnActionProcessTest, UserChangeDuringTheLeaseIsKept)
{
    setSystem(1, 1);
    SystemFnAction action(hostProgram, replyLimit());
    action.launch(false);
    // The journal holds 1 and 1. The new preference 2 is neither 0 nor 1, so the helper leaves it
    // alone and only removes the journal.
    storage->writePreference(2);
    action.release();
    EXPECT_EQ(storage->readPreference(), 2);
    EXPECT_FALSE(journalExists());
}

TEST_F(FnActionProcessTest, NothingIsWrittenWhenAlreadyDoingNothing)
{
    setSystem(0, 0);
    const QDateTime modified = QFileInfo(storage->settingPath()).lastModified();
    SystemFnAction action(hostProgram, replyLimit());
    // Launching still succeeds with both values at 0; there is just no journal, so the release has
    // nothing to write back.
    action.launch(false);
    EXPECT_FALSE(journalExists());
    action.release();
    EXPECT_EQ(QFileInfo(storage->settingPath()).lastModified(), modified);
    EXPECT_EQ(storage->readPreference(), 0);
}

TEST_F(FnActionProcessTest, SecondHolderIsRefused)
{
    setSystem(1, 1);
    SystemFnAction first(hostProgram);
    first.launch(false);

    SystemFnAction second(hostProgram);
    EXPECT_EQ(failureOf([&] { second.launch(false); }), fnActionMessages::anotherHolder());
    EXPECT_FALSE(second.isActive());

    // Started directly, without SystemFnAction, to see the raw reply: the "ERROR: " prefix, the
    // line feed and exit code 1.
    QProcess helper;
    helper.start(hostProgram, {QStringLiteral("--fn-system-action-helper")});
    ASSERT_TRUE(helper.waitForStarted(3000));
    // With its input closed, a helper that did get the lock would finish instead of waiting, and
    // the exit code would show it.
    helper.closeWriteChannel();
    ASSERT_TRUE(helper.waitForFinished(5000));
    EXPECT_EQ(helper.exitCode(), 1);
    EXPECT_EQ(helper.readAllStandardOutput(),
              ("ERROR: " + fnActionMessages::anotherHolder() + "\n").toUtf8());

    // The first lease is untouched by the refused ones.
    EXPECT_EQ(storage->liveValue(), 0);
    first.release();
    EXPECT_EQ(storage->liveValue(), 1);
}

// A helper that answers within the reply timeout holds the lease, however
// late; a silent one is given up on once the timeout passes.
TEST_F(FnActionProcessTest, OnlyASilentHelperIsGivenUpOn)
{
    using std::chrono::milliseconds;
    struct Case {
        const char* behaviour;
        milliseconds timeout;
        bool answered;
    };
    const Case cases[] = {
        {"late:400", replyLimit(), true},
        {"silent", milliseconds(300), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Set before launch(), because the child gets its environment when it starts.
        qputenv("OLVARIN_TEST_HELPER_BEHAVIOUR", c.behaviour);
        SystemFnAction action(hostProgram, c.timeout);
        const QString failure = failureOf([&] { action.launch(false); });
        EXPECT_EQ(failure, c.answered ? QStringLiteral("<no failure>") : fnActionMessages::noResponse());
        EXPECT_EQ(action.isActive(), c.answered);
        action.release();
        // The silent host runs until its input ends, so giving up on it must also end the process.
        EXPECT_FALSE(action.isProcessRunning());
    }
}

// The line feed is not counted: 2048 characters are over the limit and count as no answer, while
// 2047 are read whole and become the failure text. The same object can be launched again after a
// failure.
TEST_F(FnActionProcessTest, RepliesAreLimitedTo2047Bytes)
{
    SystemFnAction action(hostProgram, replyLimit());
    qputenv("OLVARIN_TEST_HELPER_BEHAVIOUR", "long:2048");
    EXPECT_EQ(failureOf([&] { action.launch(false); }), fnActionMessages::noResponse());
    // A line just within the limit is read, and is not the expected answer.
    qputenv("OLVARIN_TEST_HELPER_BEHAVIOUR", "long:2047");
    EXPECT_EQ(failureOf([&] { action.launch(false); }), QString(2047, QLatin1Char('x')));
}

TEST_F(FnActionProcessTest, HelperKilledWhileHoldingIsNoticedAndReplaced)
{
    setSystem(2, 3);
    SystemFnAction action(hostProgram, replyLimit());
    action.launch(false);
    ::kill(action.processId(), SIGKILL);
    ASSERT_TRUE(waitUntilUnlocked());
    EXPECT_FALSE(action.isProcessRunning());

    // The dead helper can't confirm the restore, so release() fails and the journal stays for the
    // next helper.
    EXPECT_EQ(failureOf([&] { action.release(); }), fnActionMessages::noResponse());
    EXPECT_TRUE(journalExists());

    // The new helper finds the journal with 2 and 3 beside the zeros. It has to give those values
    // back before taking its own lease, or the final release would have nothing but zeros to
    // return to.
    action.launch(false);
    EXPECT_EQ(storage->liveValue(), 0);
    action.release();
    EXPECT_EQ(storage->readPreference(), 2);
    EXPECT_EQ(storage->liveValue(), 3);
}

TEST_F(FnActionProcessTest, HelperErrorsReachTheApplicationWithoutPrefix)
{
    // A live value of 5 is out of range. The helper sends its message behind "ERROR: ", and the
    // application must get the bare text.
    setSystem(1, 5);
    SystemFnAction action(hostProgram, replyLimit());
    EXPECT_EQ(failureOf([&] { action.launch(false); }), fnActionMessages::actionUnsupported());
    EXPECT_FALSE(action.isActive());
}

TEST_F(FnActionProcessTest, MissingProgramFailsToStart)
{
    SystemFnAction action(folder + QStringLiteral("/no-such-program"));
    EXPECT_NE(failureOf([&] { action.launch(false); }), QStringLiteral("<no failure>"));
    // With no process running, reading a reply fails at once with a message of its own.
    EXPECT_EQ(failureOf([&] { action.readReply(); }), fnActionMessages::notAvailable());
}

} // namespace
