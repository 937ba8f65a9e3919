/*
 * Drives the settings page and its sections over a scratch folder, with real settings and history
 * stores and fakes for the clock, autostart, file reveal and sharing. The fixture gathers pointers
 * to these objects into one environment, from which the page tests build a SettingsPage. A test
 * then acts through the page and reads the stores, or changes a store and reads the page. Deletion
 * and the formatter's start finish asynchronously, so those tests spin the event loop until the
 * state they wait for appears.
 */
#include "pages/settings/ImprovementSection.h"
#include "pages/settings/PolishSection.h"
#include "pages/settings/SettingsPage.h"

#include "core/Settings.h"
#include "platform/autostart/Autostart.h"
#include "stores/TranscriptHistory.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <qcorosignal.h>

namespace olvarin::test {
namespace {

using pages::ImprovementSection;
using pages::PolishSection;
using pages::SettingsEnvironment;
using pages::SettingsPage;

// Sharing whose deletions wait until the test answers them.
class FakeSharing final : public pages::SharingControl {
    Q_OBJECT
public:
    bool available() const override { return true; }
    bool enabled() const override { return m_enabled; }
    bool deleting() const override { return m_deleting; }
    void answer(bool share) override
    {
        // A call that repeats the current value is recorded too, so tests can check the number and
        // order of answers, not just the final state.
        answers.push_back(share);
        m_enabled = share;
        emit enabledChanged();
    }
    QCoro::Task<bool> deleteShared() override
    {
        ++deletions;
        m_deleting = true;
        emit deletingChanged();
        // Suspends until a test emits answered, and the signal's argument becomes the result. An
        // emission made before this point would be lost, so a test has to start the deletion first
        // and emit afterwards.
        const bool confirmed = co_await qCoro(this, &FakeSharing::answered);
        // Cleared before the signal, so that a slot reading deleting() sees the finished state.
        m_deleting = false;
        emit deletingChanged();
        co_return confirmed;
    }

    std::vector<bool> answers;
    int deletions = 0;

signals:
    void answered(bool confirmed);

private:
    bool m_enabled = false;
    bool m_deleting = false;
};

class SettingsSections : public ::testing::Test {
protected:
    SettingsSections()
        : settings(folder + QStringLiteral("/settings.json")),
          history(folder + QStringLiteral("/history.json"), clock)
    {
        // Holds plain pointers into the fixture, so a page built from it must not outlive the
        // test. The two null entries mean that the page runs here without those services.
        environment = {
            .settings = &settings,
            .loginItem = &loginItem,
            .reveal = &reveal,
            .sharing = &sharing,
            .tests = nullptr,
            .formatter = nullptr,
            .history = &history,
            .playOpenChime = [this] { ++chimes; },
        };
    }

    // Empties the folder before making it again, because its path is the same for the tests of
    // this fixture and a leftover settings or history file would change their starting state.
    // Returning the path lets a member initializer do the cleaning.
    static QString cleanFolder(const QString& path)
    {
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }

    // Members are initialized in the order of declaration, whatever the constructor's list says.
    // The folder must come before settings and history, the clock before history, and autostart
    // and settings before loginItem, since each is used in the later one's initializer.
    QString folder = cleanFolder(processRoot() + QStringLiteral("/settings-page"));
    Settings settings;
    FakeClock clock;
    TranscriptHistory history;
    FakeAutostart autostart;
    LoginItem loginItem{autostart, settings};
    platform::FakeFileReveal reveal;
    FakeSharing sharing;
    int chimes = 0;
    SettingsEnvironment environment;
};

TEST_F(SettingsSections, TurningSoundsOnPlaysTheOpeningChimeOnceAndOffIsSilent)
{
    SettingsPage page{environment};
    EXPECT_TRUE(page.pillSounds());
    page.setPillSounds(false);
    EXPECT_EQ(chimes, 0);
    EXPECT_EQ(settings.boolean(QStringLiteral("pillSounds")), false);
    page.setPillSounds(true);
    // Repeating the value already set is no change, so the chime count stays at one.
    page.setPillSounds(true);
    EXPECT_EQ(chimes, 1);
    // A change made elsewhere redraws the switch without a chime.
    QSignalSpy redraws(&page, &SettingsPage::pillSoundsChanged);
    // The stored value is true at this point, so both writes are real changes: true to false, then
    // false to true, which gives the two redraws expected below.
    settings.setValue(QStringLiteral("pillSounds"), false);
    settings.setValue(QStringLiteral("pillSounds"), true);
    EXPECT_EQ(redraws.size(), 2);
    EXPECT_EQ(chimes, 1);
}

TEST_F(SettingsSections, TheAppIconChoiceIsStoredAsItsRawValue)
{
    SettingsPage page{environment};
    // Nothing is stored yet, so this is the default choice.
    EXPECT_EQ(page.dockIcon(), QStringLiteral("voiceFeather"));
    QSignalSpy changes(&page, &SettingsPage::dockIconChanged);
    page.setDockIcon(QStringLiteral("tazaungdaing"));
    EXPECT_EQ(settings.value(QStringLiteral("dockIcon")).toString(), QStringLiteral("tazaungdaing"));
    EXPECT_EQ(page.dockIcon(), QStringLiteral("tazaungdaing"));
    // Names are matched with case. The capitalized one is not a known choice, so it is ignored:
    // the earlier icon stays and the signal count remains one.
    page.setDockIcon(QStringLiteral("Tazaungdaing"));
    EXPECT_EQ(page.dockIcon(), QStringLiteral("tazaungdaing"));
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(SettingsSections, StartAtLoginFollowsTheRegistrationReadAgainOnRefresh)
{
    SettingsPage page{environment};
    EXPECT_FALSE(loginItem.enabled());
    EXPECT_EQ(page.loginCaption(), QStringLiteral("Start Olvarin when you log in to this computer"));
    // Changed outside while the page shows: read again when the application
    // becomes active.
    autostart.setState(Autostart::State::requiresApproval);
    page.refresh();
    // Waiting for approval counts as enabled: the switch shows on, while the caption asks the user
    // for the missing step.
    EXPECT_TRUE(loginItem.enabled());
    EXPECT_TRUE(page.loginNeedsApproval());
    EXPECT_EQ(page.loginCaption(), QStringLiteral("Allow Olvarin in your system’s startup applications"));
    // A refused change shows the item's message; the switch follows the state.
    autostart.setState(Autostart::State::notRegistered);
    autostart.setFails(true);
    page.setLoginEnabled(true);
    EXPECT_FALSE(loginItem.enabled());
    EXPECT_FALSE(loginItem.error().isEmpty());
}

TEST_F(SettingsSections, ShowIsOfferedOnlyWhileTheHistoryFileExistsAndRevealsThatFile)
{
    SettingsPage page{environment};
    EXPECT_FALSE(page.historyFileExists());
    // Without a file the request does nothing; no path reaches the reveal service.
    page.revealHistory();
    EXPECT_TRUE(reveal.revealed.isEmpty());

    // The file appears; the page looks again when the history changes.
    QFile file(history.filePath());
    // Opening for writing creates the file, so it exists before the entry is added below, whether
    // or not the history has written anything by then.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    history.add(TranscriptEntry{QUuid::createUuid(), ReferenceDate::fromDateTime(clock.now()),
                                QStringLiteral("hello"), 1.0, std::nullopt, std::nullopt});
    EXPECT_TRUE(page.historyFileExists());
    page.revealHistory();
    EXPECT_EQ(reveal.revealed, QStringList{history.filePath()});

    // Removed behind the page's back: seen at the next activation.
    QFile::remove(history.filePath());
    page.refresh();
    EXPECT_FALSE(page.historyFileExists());
}

TEST_F(SettingsSections, DeletingSharedRecordingsIsConfirmedOnceAndReportsTheResult)
{
    // Held by pointer so that the test can destroy it while a deletion is still running.
    auto section = std::make_unique<ImprovementSection>();
    section->setSharing(&sharing);

    section->askToDelete();
    EXPECT_TRUE(section->confirming());
    section->cancelDelete();
    EXPECT_EQ(sharing.deletions, 0);

    // The failure comes first, so the second round also shows that a failed deletion can be tried
    // again and that its note is replaced by the new result.
    for (const auto& [confirmed, note] :
         std::vector<std::pair<bool, QString>>{{false, QStringLiteral("Couldn’t reach Olvarin. Try again.")},
                                               {true, QStringLiteral("Deleted")}}) {
        section->askToDelete();
        section->confirmDelete();
        EXPECT_FALSE(section->confirming());
        EXPECT_TRUE(sharing.deleting());
        // The button stays disabled: asking again does nothing meanwhile.
        section->askToDelete();
        EXPECT_FALSE(section->confirming());
        // The fake's coroutine ran up to its wait inside confirmDelete, so it is already listening
        // when this is emitted.
        emit sharing.answered(confirmed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sharing.deleting(); }, 2000));
        EXPECT_EQ(section->deleteNote(), note);
    }
    // One deletion for each round: the request made while one was running added none.
    EXPECT_EQ(sharing.deletions, 2);

    // A result arriving after the section went away is dropped.
    section->askToDelete();
    section->confirmDelete();
    section.reset();
    // The fake outlives the section, so its deletion still runs to the end and is counted as the
    // third.
    emit sharing.answered(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sharing.deleting(); }, 2000));
    EXPECT_EQ(sharing.deletions, 3);
}

TEST_F(SettingsSections, TheSharingSwitchAnswersEveryTime)
{
    ImprovementSection section;
    section.setSharing(&sharing);
    section.setShared(true);
    section.setShared(false);
    section.setShared(true);
    EXPECT_EQ(sharing.answers, (std::vector<bool>{true, false, true}));
}

TEST_F(SettingsSections, SwitchingPolishOnStartsTheFormatterAndSwitchingOffStartsNothing)
{
    // Declared before the section, so it is destroyed after it and the section's pointer stays
    // valid throughout.
    SmartFormatter formatter(settings, clock, PolishService::unconfigured(),
                             DeviceTokenFile(folder + QStringLiteral("/token")));
    // Forces the off state before the section is attached, so the first checks do not depend on
    // the default setting.
    formatter.setEnabled(false);
    PolishSection section;
    section.setFormatter(&formatter);
    EXPECT_EQ(formatter.status(), SmartFormatter::Status::off);
    EXPECT_FALSE(section.unavailable());

    // This build has no Polish service: a start ends unavailable.
    formatter.setEnabled(true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return formatter.status() == SmartFormatter::Status::unavailable; }, 2000));
    EXPECT_TRUE(section.unavailable());

    formatter.setEnabled(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return formatter.status() == SmartFormatter::Status::off; }, 2000));
    // Being unavailable belongs to a start that failed; switching off clears it.
    EXPECT_FALSE(section.unavailable());
}

} // namespace
} // namespace olvarin::test

#include "SettingsSectionsTests.moc"
