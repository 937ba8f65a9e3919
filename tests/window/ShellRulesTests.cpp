/*
 * Checks that a shortcut capture ends when the model moves to another page, unless that page is
 * settings.
 */
#include "WindowFixture.h"

#include "system/shortcut/GlobalShortcut.h"

namespace olvarin::test {
namespace {

using Page = Dictation::Page;

class ShellRules : public WindowFixture {};

TEST_F(ShellRules, LeavingForAnyPageButSettingsEndsAShortcutCapture)
{
    ASSERT_TRUE(started);
    GlobalShortcut& shortcut = *find("contentView")->property("shortcut").value<GlobalShortcut*>();
    struct Case {
        Page from;
        Page to;
        bool stillCapturing;
    };
    const Case cases[] = {
        {Page::settings, Page::home, false},
        {Page::settings, Page::dictionary, false},
        {Page::home, Page::history, false},
        {Page::home, Page::settings, true},
    };
    for (const Case& c : cases) {
        // Set before the capture begins, since changing the page can itself end one.
        model().setPage(c.from);
        shortcut.beginCapture();
        model().setPage(c.to);
        EXPECT_EQ(shortcut.capturing(), c.stillCapturing) << int(c.from) << " to " << int(c.to);
        // The settings row leaves the capture running; ending it here keeps rows independent of
        // each other.
        shortcut.endCapture();
    }
}

} // namespace
} // namespace olvarin::test
