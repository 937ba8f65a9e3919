/*
 * Borrows a fake clipboard the way a paste does, then checks when a snapshot puts the earlier
 * items back and when it holds off. The fixture fills the clipboard first; a test takes its
 * snapshot, borrows, and passes the resulting change count to the delayed restore. Time moves by
 * hand through the fake clock, so no test really waits.
 */
#include "support/FakeClock.h"
#include "system/delivery/PasteboardSnapshot.h"

#include <gtest/gtest.h>

using namespace olvarin;
using namespace std::chrono_literals;

namespace {

// Two items with two formats each, so a restore that lost an item or a format would compare
// unequal.
const std::vector<ClipboardItem> imageAndText{
    {{QStringLiteral("image/png"), QByteArray("\x89PNG...", 7)},
     {QStringLiteral("image/tiff"), QByteArray("II*")}},
    {{QStringLiteral("text/plain"), QByteArray("caption")},
     {QStringLiteral("text/html"), QByteArray("<b>caption</b>")}},
};

class Snapshot : public ::testing::Test {
protected:
    Snapshot() { clipboard.changeExternally(imageAndText); }

    // A paste borrows the clipboard; returns the change count after it.
    qint64 borrow()
    {
        clipboard.clear();
        clipboard.setText(QStringLiteral("dictated"));
        return clipboard.changeCount();
    }

    FakeClipboard clipboard;
    test::FakeClock clock;
};

} // namespace

TEST_F(Snapshot, PutsEveryItemWithAllItsFormatsBackAfterTheDelay)
{
    // The snapshot has to come before the borrow, or it would hold the dictated text instead of
    // the earlier items.
    const PasteboardSnapshot snapshot(clipboard);
    const qint64 count = borrow();
    snapshot.restoreLater(clock, 800ms, count);
    // 799 ms is one short of the delay, and the next 1 ms completes the 800.
    clock.advance(799ms);
    EXPECT_NE(clipboard.items(), imageAndText);
    clock.advance(1ms);
    EXPECT_EQ(clipboard.items(), imageAndText);
}

TEST_F(Snapshot, KeepsWhatWasCopiedInTheMeantime)
{
    const PasteboardSnapshot snapshot(clipboard);
    const qint64 count = borrow();
    snapshot.restoreLater(clock, 800ms, count);
    const std::vector<ClipboardItem> copied{{{QStringLiteral("text/plain"), QByteArray("copied")}}};
    clock.advance(400ms);
    // This moves the change count past the one handed to restoreLater, so the restore due at 800
    // ms must leave the new copy alone.
    clipboard.changeExternally(copied);
    clock.advance(1s);
    EXPECT_EQ(clipboard.items(), copied);
}

TEST_F(Snapshot, CancelledWaitRestoresAtOnce)
{
    const PasteboardSnapshot snapshot(clipboard);
    const qint64 count = borrow();
    CancellationSource source;
    snapshot.restoreLater(clock, 800ms, count, source.token());
    // The clock stands still here, so the items can come back through the cancellation alone.
    source.cancel();
    EXPECT_EQ(clipboard.items(), imageAndText);
}

TEST_F(Snapshot, OfAnEmptyClipboardLeavesItEmpty)
{
    clipboard.clear();
    const PasteboardSnapshot snapshot(clipboard);
    EXPECT_TRUE(snapshot.items().empty());
    borrow();
    snapshot.restore();
    EXPECT_TRUE(clipboard.items().empty());
}
