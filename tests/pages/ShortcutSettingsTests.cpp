/*
 * Exercises the shortcut section of the settings over a real GlobalShortcut with fake key
 * services. Keys go straight into handleKey, with no window or monitor involved. The outcome is
 * read in three places: the section's message and caption, the service's capture state and
 * shortcut, and the registrations held by the fake hot keys. Starting a capture releases the
 * current combination, and ending it by Escape or by losing the window registers that combination
 * again.
 */
#include "ShortcutFixture.h"

#include "pages/settings/ShortcutSettings.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

using pages::CapturedKey;
using pages::ShortcutSettings;
using platform::KeyEvent;
namespace keyFlags = platform::keyFlags;

using FnRow = ShortcutSettings::FnRow;

// The two texts come from different places: this one from the section's own check of the key, the
// next one from the service when a registration fails.
const QString refusal = QStringLiteral("Tap Fn alone, or include Super, Ctrl, or Alt with another key.");
const QString unavailable = QStringLiteral("That shortcut is unavailable. Try another combination.");
const Shortcut ctrlAltSpace = Shortcut::defaultShortcut();
// The form in which superKey below ends up: the event's command flag becomes the modifier value
// 0x100, which is also what the fake hot keys are asked about.
const Shortcut superK{40, 0x100, QStringLiteral("K")};

CapturedKey captured(quint32 type, quint32 keyCode, quint64 flags = 0, const QString& characters = {})
{
    return CapturedKey{ShortcutServices::key(type, keyCode, flags, false, characters)};
}

const CapturedKey plainK = captured(KeyEvent::keyDown, 40, 0, QStringLiteral("k"));
const CapturedKey superKey = captured(KeyEvent::keyDown, 40, keyFlags::command, QStringLiteral("k"));
const CapturedKey escape = captured(KeyEvent::keyDown, 53);
// The release half of a tap, recognizable by the missing function flag; a lone Fn is recorded on
// release.
const CapturedKey fnTap = captured(KeyEvent::flagsChanged, 63);

class ShortcutSection : public ::testing::Test {
protected:
    explicit ShortcutSection(std::optional<Shortcut> stored = std::nullopt) : services(stored)
    {
        section.setService(services.service.get());
    }
    GlobalShortcut& service() { return *services.service; }

    // Declared before the section, so the service outlives the section that points to it.
    ShortcutServices services;
    ShortcutSettings section;
};

TEST_F(ShortcutSection, ARefusedKeyKeepsCaptureAndAnAcceptedOneEndsItAndClearsTheRefusal)
{
    section.toggleCapture();
    ASSERT_TRUE(service().capturing());
    // Key code 49 with these modifiers is the default shortcut, which is given up while capture
    // runs.
    EXPECT_FALSE(services.hotKeys.isRegistered(49, ctrlAltSpace.modifiers));

    section.handleKey(plainK);
    EXPECT_TRUE(service().capturing());
    EXPECT_EQ(section.captureError(), refusal);
    EXPECT_EQ(section.message(), refusal);

    // Capture is still running after the refusal, so this key needs no new toggle.
    section.handleKey(superKey);
    EXPECT_FALSE(service().capturing());
    EXPECT_EQ(service().shortcut(), superK);
    EXPECT_TRUE(services.hotKeys.isRegistered(40, 0x100));
    EXPECT_TRUE(section.captureError().isEmpty());
    EXPECT_TRUE(section.message().isEmpty());
}

TEST_F(ShortcutSection, EscapeEndsCaptureWithThePreviousShortcutWorkingAgain)
{
    section.toggleCapture();
    // Leaves a refusal behind, so that Escape has something to clear.
    section.handleKey(plainK);
    section.handleKey(escape);
    EXPECT_FALSE(service().capturing());
    EXPECT_EQ(service().shortcut(), ctrlAltSpace);
    EXPECT_TRUE(services.hotKeys.isRegistered(49, ctrlAltSpace.modifiers));
    EXPECT_TRUE(section.captureError().isEmpty());
}

TEST_F(ShortcutSection, AShortcutTheSystemRefusesKeepsCaptureAndShowsTheServicesErrorUnlessARefusalShows)
{
    // Makes the registration of this one combination fail, although the section itself accepts the
    // key.
    services.hotKeys.setUnavailable(40, 0x100);
    section.toggleCapture();
    section.handleKey(superKey);
    EXPECT_TRUE(service().capturing());
    EXPECT_EQ(section.message(), unavailable);
    // Both set: the recorder's refusal wins.
    section.handleKey(plainK);
    // The service's error is still set underneath; message() only chooses which of the two to
    // show.
    EXPECT_EQ(service().error(), unavailable);
    EXPECT_EQ(section.message(), refusal);
}

TEST_F(ShortcutSection, LosingTheWindowEndsOnlyARunningCaptureAndKeepsTheRefusal)
{
    // Nothing runs: nothing is registered again.
    const int attempts = services.hotKeys.registrationAttempts();
    section.cancelCapture();
    // Attempts are counted because registering the same shortcut again would leave isRegistered
    // unchanged and go unnoticed.
    EXPECT_EQ(services.hotKeys.registrationAttempts(), attempts);

    section.toggleCapture();
    section.handleKey(plainK);
    section.cancelCapture();
    EXPECT_FALSE(service().capturing());
    EXPECT_TRUE(services.hotKeys.isRegistered(49, ctrlAltSpace.modifiers));
    // Unlike Escape, losing the window keeps the text, so the user can still read it on coming
    // back.
    EXPECT_EQ(section.message(), refusal);
    // The next press of the key button clears it.
    section.toggleCapture();
    EXPECT_TRUE(section.message().isEmpty());
    // The same button also ends a running capture.
    section.toggleCapture();
    EXPECT_FALSE(service().capturing());
}

TEST_F(ShortcutSection, AnFnTapSeenByBothTheRecorderAndTheSystemFilterEndsInOneCapture)
{
    section.toggleCapture();
    // The system-wide filter saw the tap too; its work is queued.
    ASSERT_TRUE(services.fnKeys.enabled());
    // The filter gets the whole tap, press and release, while the recorder below is handed the
    // release alone.
    services.fnKeys.send(ShortcutServices::key(KeyEvent::flagsChanged, 63, keyFlags::function));
    services.fnKeys.send(ShortcutServices::key(KeyEvent::flagsChanged, 63));
    section.handleKey(fnTap);
    EXPECT_FALSE(service().capturing());
    EXPECT_TRUE(service().shortcut().isFunctionKey());
    // A new capture begun before the queued work runs stays on.
    section.toggleCapture();
    // Runs the work queued by the filter's tap. If that work applied to whichever capture is
    // running, it would end the new one here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(service().capturing());
}

// One state of the service, given by the stored shortcut, a running capture and the Fn permission,
// with the three things the section must show for it.
struct SectionCase {
    const char* name;
    std::optional<Shortcut> stored;
    bool capture;
    bool fnPermission;
    QString caption;
    bool resetShown;
    FnRow fnRow;
};

TEST(ShortcutSectionStates, CaptionResetAndFnRowFollowTheService)
{
    const QString usual = QStringLiteral("Press once to start, again to finish");
    const QString hint = QStringLiteral("Fn alone, or Super, Ctrl, Alt with a key. Esc cancels.");
    const QString reserved = QStringLiteral("Fn is reserved for Olvarin while it runs");
    // Capture overrides the rest. With superK the reset is shown when idle but hidden while
    // capturing, and Fn without permission asks for accessibility only when idle; during capture
    // the hint stands alone.
    const std::vector<SectionCase> cases{
        {"default shortcut", std::nullopt, false, true, usual, false, FnRow::none},
        {"another combination", superK, false, true, usual, true, FnRow::none},
        {"capturing", superK, true, true, hint, false, FnRow::none},
        {"Fn, reserved", Shortcut::functionKey(), false, true, reserved, true, FnRow::none},
        {"Fn without permission", Shortcut::functionKey(), false, false, usual, true,
         FnRow::needsAccessibility},
        {"Fn while capturing", Shortcut::functionKey(), true, false, hint, false, FnRow::none},
    };
    for (const SectionCase& c : cases) {
        ShortcutServices services(c.stored);
        // Set before registering, so that registering Fn already meets the permission of this
        // case.
        services.fnKeys.setPermission(c.fnPermission);
        // A case with nothing stored registers the default shortcut instead.
        services.service->registerShortcut(c.stored.value_or(ctrlAltSpace));
        ShortcutSettings section;
        section.setService(services.service.get());
        if (c.capture)
            section.toggleCapture();
        EXPECT_EQ(section.caption(), c.caption) << c.name;
        EXPECT_EQ(section.resetShown(), c.resetShown) << c.name;
        EXPECT_EQ(section.fnRow(), c.fnRow) << c.name;
    }
}

TEST_F(ShortcutSection, ResetGoesBackToTheDefaultAndClearsTheRefusal)
{
    // The first capture stores superK, so there is something to reset; the second is refused and
    // then cancelled, which leaves its message standing.
    section.toggleCapture();
    section.handleKey(superKey);
    section.toggleCapture();
    section.handleKey(plainK);
    section.cancelCapture();
    ASSERT_EQ(section.message(), refusal);
    section.reset();
    EXPECT_EQ(service().shortcut(), ctrlAltSpace);
    EXPECT_TRUE(services.hotKeys.isRegistered(49, ctrlAltSpace.modifiers));
    // The replaced combination must be released too, or both would keep working.
    EXPECT_FALSE(services.hotKeys.isRegistered(40, 0x100));
    EXPECT_TRUE(section.message().isEmpty());
    EXPECT_FALSE(section.resetShown());
}

} // namespace
} // namespace olvarin::test
