/*
 * Checks that one instance at a time is the first for a data folder, that later ones ask it to
 * come forward and leave, and that a start removes what a killed write left behind. Some tests
 * hold several SingleInstance objects in this process; others start the real executable, with the
 * test's own object as the running first. The started process inherits the test's environment and
 * so finds the same data folder.
 */
#include "app/EarlierRunLeftovers.h"
#include "app/SingleInstance.h"
#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/Settings.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace olvarin;

namespace {
QString privateFolder()
{
    return appPaths::requirePrivateTemporaryFolder();
}

QString dataFolder()
{
    return appPaths::applicationFolder();
}

// The application started beside a running instance, with env changes.
std::unique_ptr<QProcess>
startApplication(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    // The caller owns the process; destroying the QProcess kills a child that is still running, so
    // a failed test leaves none behind.
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral(OLVARIN_EXECUTABLE));
    process->setProcessEnvironment(environment);
    process->start();
    EXPECT_TRUE(process->waitForStarted());
    return process;
}

// Blocks without running this process's event loop. A test whose own object has to answer the
// child therefore waits for the activation first and calls this afterwards.
void expectLeftQuietly(QProcess& process)
{
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_FALSE(process.readAllStandardError().contains("did not answer"));
}

QStringList hiddenFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
} // namespace

TEST(SingleInstance, ALaterInstanceAsksTheFirstToComeForward)
{
    // Held by pointer so that it can go in the middle of the test, while the second one still
    // exists.
    auto first = std::make_unique<SingleInstance>(dataFolder(), privateFolder());
    ASSERT_EQ(first->role(), SingleInstance::Role::first);
    // The spy is connected before anyone asks, since it records only signals emitted from then on.
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);

    SingleInstance second(dataFolder(), privateFolder());
    EXPECT_EQ(second.role(), SingleInstance::Role::other);
    EXPECT_TRUE(second.activateFirst());
    EXPECT_TRUE(activations.wait(5000));

    // Once the first has gone the next start is the first again.
    first.reset();
    // second is still alive here, but as the other instance it does not hold the place.
    SingleInstance next(dataFolder(), privateFolder());
    EXPECT_EQ(next.role(), SingleInstance::Role::first);
}

TEST(SingleInstance, TheApplicationStartedTwiceLeavesQuietlyAndRaisesTheFirst)
{
    SingleInstance running(dataFolder(), privateFolder());
    ASSERT_EQ(running.role(), SingleInstance::Role::first);
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    auto second = startApplication();
    EXPECT_TRUE(activations.wait(20000));
    expectLeftQuietly(*second);
}

TEST(SingleInstance, ALaterStartWaitsForTheFirstToListen)
{
    // A first instance that has taken the lock but does not listen yet.
    const QString lockPath = dataFolder() + QStringLiteral("/instance.lock");
    ASSERT_TRUE(appPaths::makePrivateFolders(dataFolder()));
    // O_CLOEXEC keeps the descriptor out of the child started below. An inherited copy would hold
    // the lock even after this process closed its own.
    const int starting = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(starting, 0);
    ASSERT_EQ(::flock(starting, LOCK_EX | LOCK_NB), 0);

    auto second = startApplication();
    // Time for the second to give up, which it must not: only its absence shows.
    QTest::qWait(700);
    EXPECT_EQ(second->state(), QProcess::Running) << "it waits instead of giving up";
    ::close(starting);
    // Closing the only descriptor gave up the lock, so this object can take it and listen, and the
    // waiting child then reaches it.
    SingleInstance first(dataFolder(), privateFolder());
    ASSERT_EQ(first.role(), SingleInstance::Role::first);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    EXPECT_TRUE(activations.wait(20000));
    expectLeftQuietly(*second);
}

TEST(SingleInstance, StartsGivenAnotherRuntimeFolderStillFindTheFirst)
{
    SingleInstance running(dataFolder(), privateFolder());
    ASSERT_EQ(running.role(), SingleInstance::Role::first);
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    const QString otherRuntime = test::processRoot() + QStringLiteral("/other-runtime");
    ASSERT_TRUE(QDir().mkpath(otherRuntime));
    ::chmod(QFile::encodeName(otherRuntime).constData(), 0700);
    // Only the child gets the other runtime folder; its data folder stays the same, and through
    // that it has to find the first.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
    auto second = startApplication(environment);
    EXPECT_TRUE(activations.wait(20000));
    expectLeftQuietly(*second);
}

TEST(EarlierRunLeftovers, AWriteCutShortIsGoneAfterTheNextStart)
{
    const QString history = dataFolder() + QStringLiteral("/history.json");
    const QString settings = Settings::defaultFilePath();
    const QString settingsFolder = QFileInfo(settings).absolutePath();
    // Complete files stand in both places first, so that a write cut short has something to leave
    // intact.
    ASSERT_TRUE(writeFileAtomically(history, "kept history"));
    ASSERT_TRUE(writeFileAtomically(settings, "{}"));
    // Not this application's leftovers: kept.
    const QStringList foreign{QStringLiteral(".notes"), QStringLiteral(".history.json.abc"),
                              QStringLiteral("history.json.AbC123")};
    for (const QString& name : foreign)
        ASSERT_TRUE(writeFileAtomically(dataFolder() + QLatin1Char('/') + name, "mine"));

    // Each write dies half-way, as under a kill: the file size limit ends the process.
    for (const QString& path : {history, settings}) {
        // The write runs in a forked child, so that the size limit and the death by signal strike
        // only that process.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // 16 KiB against the 1 MiB written below, so the limit is met in the middle of the
            // write.
            const rlimit small{16 << 10, 16 << 10};
            ::setrlimit(RLIMIT_FSIZE, &small);
            // The default action ends the process on the spot. Were the signal ignored, the write
            // would merely fail and the function could still tidy up after itself.
            std::signal(SIGXFSZ, SIG_DFL);
            (void)writeFileAtomically(path, QByteArray(1 << 20, 'x'));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that got through the write leaves by _exit(0), which is no death by signal and
        // stops the test here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not cut short";
    }
    // Matches a dot, the name, a dot and exactly six characters, such as ".history.json.AbC123".
    // The foreign names just miss it: ".history.json.abc" has three characters at its end and
    // "history.json.AbC123" no leading dot.
    const auto leftovers = [&](const QString& folder, const QString& name) {
        return QDir(folder).entryList({QStringLiteral(".") + name + QStringLiteral(".??????")},
                                      QDir::Files | QDir::Hidden);
    };
    // One leftover in each place must exist before the removal, or finding none afterwards would
    // show nothing.
    ASSERT_EQ(leftovers(dataFolder(), QStringLiteral("history.json")).size(), 1);
    ASSERT_EQ(leftovers(settingsFolder, QStringLiteral("settings.json")).size(), 1);

    removeEarlierRunLeftovers(std::nullopt);
    EXPECT_EQ(leftovers(dataFolder(), QStringLiteral("history.json")), QStringList());
    EXPECT_EQ(leftovers(settingsFolder, QStringLiteral("settings.json")), QStringList());
    QFile kept(history);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The cut write had gone to the hidden file beside this one, so the earlier content is still
    // whole.
    EXPECT_EQ(kept.readAll(), "kept history");
    for (const QString& name : foreign)
        EXPECT_TRUE(hiddenFiles(dataFolder()).contains(name)) << qPrintable(name);
    for (const QString& name : foreign)
        QFile::remove(dataFolder() + QLatin1Char('/') + name);
}
