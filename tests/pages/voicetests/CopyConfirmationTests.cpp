// The copy button's confirmation over the fake clipboard and clock.
#include "pages/voicetests/VoiceTestDesk.h"

#include "core/Settings.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/folders/FolderOpener.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

using namespace std::chrono_literals;

// Declaration order matters: places holds on to settings, desk is built from the four members it
// names, and confirmation from desk. Each must exist before the next is constructed.
class CopyRig : public ::testing::Test {
protected:
    FakeClipboard clipboard;
    FakeFolderOpener folders;
    FakeClock clock;
    Settings settings{processRoot() + QStringLiteral("/settings.json")};
    GuidedPlaces places{settings};
    VoiceTestDesk desk{clipboard, folders, clock, places};
    CopyConfirmation confirmation{desk};
};

// The confirmation lasts 1600 ms from the first press. A second press at 1000 ms replaces the
// clipboard text but does not extend the period: at 1599 ms the check still shows, at 1600 ms it
// is gone.
TEST_F(CopyRig, TheCheckShowsForItsTimeFromTheFirstPress)
{
    confirmation.press(QStringLiteral("ရေ <b>1</b>"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("ရေ <b>1</b>"));
    EXPECT_TRUE(confirmation.copied());
    clock.advance(1000ms);
    confirmation.press(QStringLiteral("second"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("second"));
    clock.advance(599ms);
    EXPECT_TRUE(confirmation.copied());
    // The first press's period ends the confirmation.
    clock.advance(1ms);
    EXPECT_FALSE(confirmation.copied());
    // Now 2600 ms after the first press, when a period counted from the second would end.
    clock.advance(1000ms);
    EXPECT_FALSE(confirmation.copied());
}

TEST_F(CopyRig, AnEmptyTextIsCopiedToo)
{
    // Filled beforehand, so an empty clipboard afterwards proves that the press wrote to it.
    clipboard.setText(QStringLiteral("before"));
    confirmation.press(QString());
    EXPECT_TRUE(clipboard.text().isEmpty());
    EXPECT_TRUE(confirmation.copied());
}

TEST_F(CopyRig, NoCheckWhenTheClipboardRefused)
{
    clipboard.setRefusesText(true);
    // The check depends on the clipboard taking the text, not on the press alone.
    confirmation.press(QStringLiteral("words"));
    EXPECT_FALSE(confirmation.copied());
}

TEST_F(CopyRig, TheFolderIsShownInTheFileManager)
{
    EXPECT_TRUE(desk.showFolder(QStringLiteral("/data/Olvarin/TestRecordings")));
    EXPECT_EQ(folders.opened, QStringList{QStringLiteral("/data/Olvarin/TestRecordings")});
}

} // namespace
} // namespace olvarin::test
