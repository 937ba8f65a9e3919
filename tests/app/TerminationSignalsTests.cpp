/*
 * Raises SIGTERM in the test's own process, so the TerminationSignals object must exist first or
 * the default action would end the run.
 */
#include "app/TerminationSignals.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

using namespace olvarin;

TEST(TerminationSignals, ATermSignalBecomesARequestOnTheEventLoop)
{
    TerminationSignals termination;
    QSignalSpy spy(&termination, &TerminationSignals::terminationRequested);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), SIGTERM);
}
