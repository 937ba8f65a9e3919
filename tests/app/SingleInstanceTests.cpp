#include "app/SingleInstance.h"
#include "core/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {
QString privateFolder()
{
    return appPaths::requirePrivateTemporaryFolder();
}
} // namespace

TEST(SingleInstance, ALaterInstanceAsksTheFirstToComeForward)
{
    auto first = std::make_unique<SingleInstance>(privateFolder());
    ASSERT_EQ(first->role(), SingleInstance::Role::first);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);

    SingleInstance second(privateFolder());
    EXPECT_EQ(second.role(), SingleInstance::Role::other);
    EXPECT_TRUE(second.activateFirst());
    EXPECT_TRUE(activations.wait(5000));

    // Once the first has gone the next start is the first again.
    first.reset();
    SingleInstance next(privateFolder());
    EXPECT_EQ(next.role(), SingleInstance::Role::first);
}

TEST(SingleInstance, TheApplicationStartedTwiceLeavesQuietlyAndRaisesTheFirst)
{
    SingleInstance running(privateFolder());
    ASSERT_EQ(running.role(), SingleInstance::Role::first);
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    QProcess second;
    second.setProgram(QStringLiteral(OLVARIN_EXECUTABLE));
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    EXPECT_TRUE(activations.wait(20000));
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
}
