/*
 * Checks how NoticeBoard turns a session error and a shortcut error into toasts that expire. Tests
 * fill the board through show() and, where time matters, advance a fake clock by hand, so no real
 * waiting is involved. Errors and toasts are separate state: when the wait runs out the toasts go,
 * but the errors stay set and can show again on a later change.
 */
#include "window/shell/NoticeBoard.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace olvarin::window {
namespace {

using namespace std::chrono_literals;

class Notices : public ::testing::Test {
protected:
    // A board as the window makes it: inputs first, then shown.
    void show(const QString& session, const QString& shortcut, bool pending = false)
    {
        // The inputs are set between these two calls, as QML does with initial values, so the
        // board starts with all three in place.
        board.classBegin();
        board.setSessionError(session);
        board.setShortcutError(shortcut);
        board.setGuidedSavePending(pending);
        board.componentComplete();
    }

    // Declared before the board, which is constructed from it, and so also destroyed after it.
    test::FakeClock clock;
    NoticeBoard board{clock};
};

TEST_F(Notices, BothErrorsShowTogetherAndClearTogetherFiveSecondsLater)
{
    show(QStringLiteral("Microphone unavailable"), QStringLiteral("That shortcut is unavailable."));
    EXPECT_EQ(board.toasts(), (QStringList{QStringLiteral("Microphone unavailable"),
                                           QStringLiteral("That shortcut is unavailable.")}));
    clock.advance(4999ms);
    EXPECT_EQ(board.toasts().size(), 2);
    clock.advance(1ms);
    EXPECT_TRUE(board.toasts().isEmpty());
    // The errors themselves stay.
    EXPECT_EQ(board.sessionError(), QStringLiteral("Microphone unavailable"));
}

TEST_F(Notices, NothingToShowAtStartSchedulesNothing)
{
    show({}, {});
    EXPECT_TRUE(board.toasts().isEmpty());
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(Notices, AChangeWithinFiveSecondsRestartsTheWait)
{
    show(QStringLiteral("First"), {});
    clock.advance(3s);
    // At 3 s this restarts the wait for both notices: "First" is still there at 6 s, past its own
    // 5 s, and both go at 8 s.
    board.setShortcutError(QStringLiteral("Second"));
    clock.advance(3s);
    EXPECT_EQ(board.toasts(), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    clock.advance(2s);
    EXPECT_TRUE(board.toasts().isEmpty());
    // An error cleared by its service takes its notice away at once; the
    // other error, still set, shows again.
    board.setSessionError(QStringLiteral("Again"));
    board.setSessionError({});
    EXPECT_EQ(board.toasts(), QStringList{QStringLiteral("Second")});
}

TEST_F(Notices, APendingGuidedSaveHoldsTheNoticesUntilItIsResolved)
{
    show(QStringLiteral("Couldn’t save the take."), {}, true);
    clock.advance(60s);
    EXPECT_EQ(board.toasts(), QStringList{QStringLiteral("Couldn’t save the take.")});
    // Resolved without any change of the errors: the notice still goes.
    board.setGuidedSavePending(false);
    // The wait counts from the release, not from the 60 s already held: one toast at 4 s, none at
    // 5 s.
    clock.advance(4s);
    EXPECT_EQ(board.toasts().size(), 1);
    clock.advance(1s);
    EXPECT_TRUE(board.toasts().isEmpty());
}

TEST_F(Notices, NoticesAreKeptBySourceNotByText)
{
    show(QStringLiteral("Same text"), {});
    board.setSessionError({});
    board.setShortcutError(QStringLiteral("Same text"));
    // toasts() would hold the same single text whichever source it came from, so each source's
    // notice is read separately.
    EXPECT_TRUE(board.sessionNotice().isEmpty());
    EXPECT_EQ(board.shortcutNotice(), QStringLiteral("Same text"));
}

} // namespace
} // namespace olvarin::window
