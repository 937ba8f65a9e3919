// The whole road of one dictation through the real application on a real
// desktop (inside tests/support/with-desktop): the shortcut pressed on the
// X display, the recording from a microphone the test feeds, the stand-in
// speech server's transcript, the paste into another application's focused
// field, the history file and the floating panel.
#include "ProcessState.h"
#include "RoadRig.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <vector>

using namespace olvarin::road;

namespace {

const QString panelTitle = QStringLiteral("Olvarin dictation");
const QString listening = QStringLiteral("Listening");
const QString failed = QStringLiteral("Let’s try that again");
const QString engineReadyLine = QStringLiteral("The speech engine is ready");

// Generous: the machine may be busy with other builds.
constexpr int startTimeoutMs = 30000;
constexpr int stepTimeoutMs = 15000;

class DictationRoad : public ::testing::Test {
protected:
    // Starts the application on the Voice tests page and makes its window the
    // active one once the speech engine is ready.
    void openOnTheVoiceTestsPage(const PrivateInstallation& installation)
    {
        QProcessEnvironment environment = installation.environment();
        environment.insert(QStringLiteral("OLVARIN_TEST_OPEN_PAGE"), QStringLiteral("tests"));
        ASSERT_TRUE(m_application.start(installation, environment));
        ASSERT_TRUE(waitFor(
            [&] { return display::windowViewable(m_application.pid(), QStringLiteral("Olvarin")) == true; },
            startTimeoutMs))
            << "the main window never came up";
        ASSERT_TRUE(m_application.waitForOutput(engineReadyLine, startTimeoutMs))
            << "the speech engine never became ready";
        ASSERT_TRUE(display::activateWindowOf(m_application.pid(), stepTimeoutMs))
            << "the main window never became active";
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_microphone.start()) << m_microphone.error().toStdString();
        ASSERT_TRUE(m_tree.connected()) << "the accessibility bus does not answer";
    }

    void TearDown() override
    {
        if (HasFailure() && m_application.running())
            std::cerr << "application output:\n" << m_application.output().toStdString() << std::endl;
    }

    // With storeShortcut false the settings hold no shortcut, as on a
    // fresh installation.
    std::unique_ptr<PrivateInstallation> install(const QString& name, PrivateInstallation::Runtime runtime,
                                                 bool storeShortcut = true)
    {
        auto installation = std::make_unique<PrivateInstallation>(
            olvarin::test::processRoot() + QLatin1Char('/') + name, QStringLiteral(OLVARIN_EXECUTABLE),
            QStringLiteral(OLVARIN_STANDIN_PATH), runtime);
        EXPECT_TRUE(installation->error().isEmpty()) << installation->error().toStdString();
        QJsonObject settings{{QStringLiteral("onboardingDone"), true}};
        if (storeShortcut)
            settings.insert(QStringLiteral("dictationShortcut"), storedShortcut());
        EXPECT_TRUE(installation->writeSettings(settings));
        return installation;
    }

    // Starts the application and waits for its main window, which takes
    // the focus as it comes up.
    void startApplication(RunningApplication& application, const PrivateInstallation& installation)
    {
        ASSERT_TRUE(application.start(installation, installation.environment()));
        ASSERT_TRUE(waitFor(
            [&] { return display::windowViewable(application.pid(), QStringLiteral("Olvarin")) == true; },
            startTimeoutMs))
            << "the main window never came up";
    }

    // Starts the target window and waits until it has the focus.
    void focusTarget(TargetWindow& target, const QString& initialText)
    {
        ASSERT_TRUE(target.start(QStringLiteral(DELIVERY_TARGET_WINDOW), initialText, startTimeoutMs));
        ASSERT_TRUE(display::activateWindowOf(target.pid(), stepTimeoutMs))
            << "the target window never became the active window";
        // Its field shows up on the accessibility bus a moment later.
        ASSERT_TRUE(waitFor([&] { return m_tree.focusedText(target.pid()) == initialText; }, stepTimeoutMs))
            << "the target's field never showed on the accessibility bus";
    }

    // The floating panel is on screen and its pill reads status.
    bool panelShows(qint64 pid, const QString& status)
    {
        const auto names = panelNames(pid);
        return display::windowViewable(pid, panelTitle) == true && names && names->contains(status);
    }
    bool panelHidden(qint64 pid) { return display::windowViewable(pid, panelTitle) != true; }
    std::optional<QStringList> panelNames(qint64 pid) { return m_tree.namesInWindow(pid, panelTitle); }

    PipeMicrophone m_microphone;
    AccessibleTree m_tree;
    RunningApplication m_application;
    TargetWindow m_target;
};

} // namespace

TEST_F(DictationRoad, ShortcutRecordsTranscribesPastesIntoTheFocusedFieldAndKeepsTheEntry)
{
    const auto installation = install(QStringLiteral("road"), PrivateInstallation::Runtime::standIn);
    const QString transcript = QStringLiteral("Mingalaba from the road test.");
    ASSERT_TRUE(installation->scriptServer({{QStringLiteral("transcript"), transcript}}));
    startApplication(m_application, *installation);
    ASSERT_TRUE(m_application.waitForOutput(engineReadyLine, startTimeoutMs))
        << "the speech engine never became ready";
    focusTarget(m_target, QStringLiteral("Note: "));

    // First press: the panel comes up listening, without taking the focus.
    ASSERT_TRUE(display::pressShortcut());
    ASSERT_TRUE(waitFor([&] { return panelShows(m_application.pid(), listening); }, stepTimeoutMs))
        << "the panel never showed the recording";
    EXPECT_EQ(display::activeWindowPid(), m_target.pid()) << "the panel took the focus";

    // Some tone goes into the recording, then the second press.
    waitFor([] { return false; }, 1200);
    ASSERT_TRUE(display::pressShortcut());

    EXPECT_TRUE(
        waitFor([&] { return m_tree.focusedText(m_target.pid()) == QStringLiteral("Note: ") + transcript; },
                stepTimeoutMs))
        << "the field holds "
        << m_tree.focusedText(m_target.pid()).value_or(QStringLiteral("nothing")).toStdString();

    // The server was asked once, with the recorded tone.
    const auto requests = installation->serverRequests(QStringLiteral("/v1/chat/completions"));
    ASSERT_EQ(requests.size(), 1);
    const auto audio = audioInRequest(installation->requestBody(requests.first()));
    ASSERT_TRUE(audio.has_value()) << "the request carried no recording";
    EXPECT_GT(audio->seconds, 0.5);
    EXPECT_GT(audio->peak, 4000) << "the recording holds silence, not the tone fed to the microphone";

    EXPECT_TRUE(waitFor([&] { return !installation->historyEntries().isEmpty(); }, stepTimeoutMs));
    const auto entries = installation->historyEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().value(QStringLiteral("text")).toString(), transcript);

    EXPECT_TRUE(waitFor([&] { return panelHidden(m_application.pid()); }, stepTimeoutMs))
        << "the panel stayed up after the paste";

    // Quitting stops the speech server with the application.
    const auto starts = installation->serverEvents(QStringLiteral("start"));
    ASSERT_EQ(starts.size(), 1);
    const qint64 server = starts.first().value(QStringLiteral("pid")).toInteger();
    EXPECT_EQ(m_application.terminate(stepTimeoutMs), 0) << m_application.exitReport();
    EXPECT_TRUE(waitFor([&] { return !olvarin::test::processExists(server); }, stepTimeoutMs))
        << "the speech server outlived the application";
    EXPECT_EQ(m_target.textAtExit(stepTimeoutMs), QStringLiteral("Note: ") + transcript);
}

// Speech said while the microphone has nobody recording is gone, as with a
// real microphone; a recording holds what was said while it ran, from its
// first moment on.
TEST_F(DictationRoad, TheRecordingHoldsWhatWasSaidWhileItRanAndNothingOlder)
{
    const auto installation = install(QStringLiteral("spoken"), PrivateInstallation::Runtime::standIn);
    ASSERT_TRUE(installation->scriptServer({{QStringLiteral("transcript"), QStringLiteral("Spoken.")}}));
    startApplication(m_application, *installation);
    ASSERT_TRUE(m_application.waitForOutput(engineReadyLine, startTimeoutMs))
        << "the speech engine never became ready";
    focusTarget(m_target, QString());

    // The loud steady tone plays for a while with nobody recording; then
    // the room goes quiet and the dictation starts.
    waitFor([] { return false; }, 3000);
    m_microphone.say({});
    ASSERT_TRUE(display::pressShortcut());
    ASSERT_TRUE(waitFor([&] { return panelShows(m_application.pid(), listening); }, stepTimeoutMs))
        << "the panel never showed the recording";
    // A second of quieter speech, then a moment of silence before the stop.
    constexpr int spokenAmplitude = 6000;
    constexpr double spokenSeconds = 1.0;
    std::vector<qint16> spoken(size_t(spokenSeconds * PipeMicrophone::sampleRate));
    for (size_t i = 0; i < spoken.size(); ++i)
        spoken[i] =
            qint16(spokenAmplitude * std::sin(2 * M_PI * 330 * double(i) / PipeMicrophone::sampleRate));
    m_microphone.say(spoken);
    waitFor([] { return false; }, int(spokenSeconds * 1000) + 400);
    ASSERT_TRUE(display::pressShortcut());

    ASSERT_TRUE(waitFor(
        [&] { return !installation->serverRequests(QStringLiteral("/v1/chat/completions")).isEmpty(); },
        stepTimeoutMs))
        << "the recording never reached the engine";
    const auto requests = installation->serverRequests(QStringLiteral("/v1/chat/completions"));
    const auto samples = samplesInRequest(installation->requestBody(requests.first()));
    ASSERT_TRUE(samples.has_value()) << "the request carried no recording";
    // Each 10 ms of the recording is the older loud tone, the speech, or
    // silence, told apart by its loudest sample.
    constexpr size_t window = PipeMicrophone::sampleRate / 100;
    double older = 0;
    double speech = 0;
    for (size_t from = 0; from + window <= samples->size(); from += window) {
        int peak = 0;
        for (size_t i = from; i < from + window; ++i)
            peak = std::max(peak, std::abs(int((*samples)[i])));
        if (peak > spokenAmplitude + 2000)
            older += 0.01;
        else if (peak > spokenAmplitude / 2)
            speech += 0.01;
    }
    EXPECT_LT(older, 0.1) << "the recording starts with audio from before it";
    EXPECT_NEAR(speech, spokenSeconds, 0.1) << "of " << samples->size() << " samples";
}

// A new user's first press works: fresh settings give Ctrl+Alt+Space, the
// application registers it on the X display and writes it back, and no Fn
// helper is started for it.
TEST_F(DictationRoad, DefaultShortcutOfFreshSettingsRecordsWithARealPress)
{
    const auto installation =
        install(QStringLiteral("fresh"), PrivateInstallation::Runtime::standIn, /*storeShortcut=*/false);
    const QString transcript = QStringLiteral("First words with the default shortcut.");
    ASSERT_TRUE(installation->scriptServer({{QStringLiteral("transcript"), transcript}}));
    startApplication(m_application, *installation);
    ASSERT_TRUE(m_application.waitForOutput(engineReadyLine, startTimeoutMs))
        << "the speech engine never became ready";
    focusTarget(m_target, QStringLiteral("Hello "));

    ASSERT_TRUE(display::pressDefaultShortcut());
    ASSERT_TRUE(waitFor([&] { return panelShows(m_application.pid(), listening); }, stepTimeoutMs))
        << "Ctrl+Alt+Space did not start a recording";
    waitFor([] { return false; }, 1200);
    ASSERT_TRUE(display::pressDefaultShortcut());
    EXPECT_TRUE(
        waitFor([&] { return m_tree.focusedText(m_target.pid()) == QStringLiteral("Hello ") + transcript; },
                stepTimeoutMs))
        << "the field holds "
        << m_tree.focusedText(m_target.pid()).value_or(QStringLiteral("nothing")).toStdString();

    const QJsonObject stored =
        QJsonDocument::fromJson(
            installation->settings().value(QStringLiteral("dictationShortcut")).toString().toUtf8())
            .object();
    EXPECT_EQ(stored.value(QStringLiteral("keyCode")).toInt(), 49);
    EXPECT_EQ(stored.value(QStringLiteral("modifiers")).toInt(), 0x1000 | 0x800);
    EXPECT_EQ(stored.value(QStringLiteral("keyLabel")).toString(), QStringLiteral("Space"));
    EXPECT_EQ(m_application.terminate(stepTimeoutMs), 0) << m_application.exitReport();
    // Every run of the Fn helper takes its lock file first.
    EXPECT_FALSE(QFile::exists(installation->dataFolder() + QStringLiteral("/Olvarin/fn-system-action.lock")))
        << "the Fn helper was started";
}

// Quitting is asked for while a dictation records or transcribes, as the
// tray's Quit or a logout may ask for it: the application leaves cleanly
// and takes its speech server with it.
TEST_F(DictationRoad, QuittingInTheMiddleOfADictationLeavesCleanly)
{
    enum class Moment { recording, transcribing };
    struct Case {
        const char* name;
        Moment moment;
    };
    const Case cases[] = {
        {"recording", Moment::recording},
        {"transcribing", Moment::transcribing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto installation =
            install(QStringLiteral("quit-") + QLatin1String(c.name), PrivateInstallation::Runtime::standIn);
        const QString transcript = QStringLiteral("Leaving now.");
        // A slow answer keeps the request open while the application is asked
        // to quit.
        ASSERT_TRUE(installation->scriptServer(
            {{QStringLiteral("transcript"), transcript}, {QStringLiteral("chatDelayMs"), 3000}}));
        RunningApplication application;
        TargetWindow target;
        startApplication(application, *installation);
        ASSERT_TRUE(application.waitForOutput(engineReadyLine, startTimeoutMs))
            << "the speech engine never became ready";
        focusTarget(target, QStringLiteral("Note: "));

        ASSERT_TRUE(display::pressShortcut(150));
        ASSERT_TRUE(waitFor([&] { return panelShows(application.pid(), listening); }, stepTimeoutMs))
            << "the panel never showed the recording";
        waitFor([] { return false; }, 800);
        if (c.moment == Moment::transcribing) {
            // The stop chime still sounds while the request is open.
            ASSERT_TRUE(display::pressShortcut(150));
            ASSERT_TRUE(waitFor(
                [&] {
                    return !installation->serverRequests(QStringLiteral("/v1/chat/completions")).isEmpty();
                },
                stepTimeoutMs));
        }

        const auto starts = installation->serverEvents(QStringLiteral("start"));
        ASSERT_EQ(starts.size(), 1);
        const qint64 server = starts.first().value(QStringLiteral("pid")).toInteger();
        EXPECT_EQ(application.terminate(stepTimeoutMs), 0) << application.exitReport();
        EXPECT_TRUE(waitFor([&] { return !olvarin::test::processExists(server); }, stepTimeoutMs))
            << "the speech server outlived the application";
    }
}

// Without a ready engine the press shows the failure and records nothing,
// whether the server is still loading or there is none at all.
TEST_F(DictationRoad, PressWithoutAReadyEngineShowsTheFailureAndLeavesTheFieldAlone)
{
    struct Case {
        const char* name;
        PrivateInstallation::Runtime runtime;
    };
    const Case cases[] = {
        {"loading", PrivateInstallation::Runtime::standIn},
        {"missing", PrivateInstallation::Runtime::missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto installation = install(QString::fromLatin1(c.name), c.runtime);
        if (c.runtime == PrivateInstallation::Runtime::standIn) {
            ASSERT_TRUE(installation->scriptServer({{QStringLiteral("readiness"), QStringLiteral("never")}}));
        }
        RunningApplication application;
        TargetWindow target;
        startApplication(application, *installation);
        if (c.runtime == PrivateInstallation::Runtime::standIn) {
            // The server runs and is being asked whether its model is in.
            ASSERT_TRUE(
                waitFor([&] { return !installation->serverRequests(QStringLiteral("/v1/models")).isEmpty(); },
                        startTimeoutMs));
        }
        focusTarget(target, QStringLiteral("Draft"));

        ASSERT_TRUE(display::pressShortcut());
        EXPECT_TRUE(waitFor([&] { return panelShows(application.pid(), failed); }, stepTimeoutMs))
            << "the panel never showed the failure";
        EXPECT_FALSE(panelNames(application.pid()).value_or(QStringList()).contains(listening));
        EXPECT_EQ(display::activeWindowPid(), target.pid()) << "the panel took the focus";

        // The failure clears by itself and takes the panel with it.
        EXPECT_TRUE(waitFor([&] { return panelHidden(application.pid()); }, stepTimeoutMs))
            << "the failure never cleared";
        EXPECT_TRUE(installation->serverRequests(QStringLiteral("/v1/chat/completions")).isEmpty());
        EXPECT_TRUE(installation->historyEntries().isEmpty());
        EXPECT_EQ(m_tree.focusedText(target.pid()), QStringLiteral("Draft"));
        if (HasFailure())
            std::cerr << "application output:\n" << application.output().toStdString() << std::endl;
        EXPECT_EQ(application.terminate(stepTimeoutMs), 0) << application.exitReport();
        EXPECT_EQ(target.textAtExit(stepTimeoutMs), QStringLiteral("Draft"));
    }
}

// Started again while it runs, the application leaves at once and brings the
// running one forward; a press is then answered once, with one entry.
TEST_F(DictationRoad, ASecondStartRaisesTheRunningInstanceAndEachPressIsAnsweredOnce)
{
    const auto installation = install(QStringLiteral("twice"), PrivateInstallation::Runtime::standIn);
    const QString transcript = QStringLiteral("Only one of us answers.");
    ASSERT_TRUE(installation->scriptServer({{QStringLiteral("transcript"), transcript}}));
    startApplication(m_application, *installation);
    ASSERT_TRUE(m_application.waitForOutput(engineReadyLine, startTimeoutMs))
        << "the speech engine never became ready";
    focusTarget(m_target, QStringLiteral("Note: "));

    RunningApplication second;
    ASSERT_TRUE(second.start(*installation, installation->environment()));
    EXPECT_EQ(second.waitForExit(startTimeoutMs), 0) << second.exitReport();
    EXPECT_TRUE(waitFor([&] { return display::activeWindowPid() == m_application.pid(); }, stepTimeoutMs))
        << "the running instance's window did not come forward";

    ASSERT_TRUE(display::pressShortcut(150));
    ASSERT_TRUE(waitFor([&] { return panelShows(m_application.pid(), listening); }, stepTimeoutMs))
        << "the panel never showed the recording";
    waitFor([] { return false; }, 1200);
    ASSERT_TRUE(display::pressShortcut(150));
    ASSERT_TRUE(waitFor([&] { return !installation->historyEntries().isEmpty(); }, stepTimeoutMs))
        << "the dictation left no entry";
    // Time for a second answer, were there anyone to give it.
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(installation->historyEntries().size(), 1);
    EXPECT_EQ(installation->serverRequests(QStringLiteral("/v1/chat/completions")).size(), 1);
    EXPECT_EQ(m_application.terminate(stepTimeoutMs), 0) << m_application.exitReport();
}

// A recording cut short by a crash is not kept for ever: the next start
// removes it.
TEST_F(DictationRoad, TheRecordingOfAKilledApplicationIsRemovedAtTheNextStart)
{
    const auto installation = install(QStringLiteral("crash"), PrivateInstallation::Runtime::standIn);
    startApplication(m_application, *installation);
    ASSERT_TRUE(m_application.waitForOutput(engineReadyLine, startTimeoutMs))
        << "the speech engine never became ready";
    focusTarget(m_target, QStringLiteral("Note: "));

    const QDir temporary(installation->temporaryFolder());
    const auto recordings = [&] {
        QStringList names = temporary.entryList({QStringLiteral("olvarin-*.wav")}, QDir::Files);
        names.removeIf(
            [](const QString& name) { return name.startsWith(QStringLiteral("olvarin-warmup-")); });
        return names;
    };
    ASSERT_TRUE(display::pressShortcut(150));
    ASSERT_TRUE(waitFor([&] { return recordings().size() == 1; }, stepTimeoutMs))
        << "no recording was made in " << temporary.path().toStdString();
    waitFor([] { return false; }, 500);
    m_application.kill();
    ASSERT_EQ(recordings().size(), 1) << "the recording should outlive the killed process";

    RunningApplication next;
    startApplication(next, *installation);
    EXPECT_TRUE(waitFor([&] { return recordings().isEmpty(); }, stepTimeoutMs))
        << "left behind: " << recordings().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(next.terminate(stepTimeoutMs), 0) << next.exitReport();
}

// With the Voice tests page open (through its test hook) and the application
// active, the real shortcut records a guided take of the page's prompt: it is
// saved with its prompt and split, transcribed and shown in the review card.
// Return finishes the next take and Escape cancels the one after.
TEST_F(DictationRoad, OnTheVoiceTestsPageTheShortcutRecordsAGuidedTake)
{
    const auto installation = install(QStringLiteral("guided"), PrivateInstallation::Runtime::standIn);
    const QString transcript = QStringLiteral("မင်္ဂလာပါ ခင်ဗျာ");
    ASSERT_TRUE(installation->scriptServer({{QStringLiteral("transcript"), transcript}}));
    ASSERT_NO_FATAL_FAILURE(openOnTheVoiceTestsPage(*installation));

    const QString takesFolder = installation->dataFolder() + QStringLiteral("/Olvarin/TestRecordings");
    auto takes = [&] {
        QList<QJsonObject> records;
        for (const QString& name : QDir(takesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file(takesFolder + QLatin1Char('/') + name + QStringLiteral("/recording.json"));
            if (file.open(QIODevice::ReadOnly))
                records << QJsonDocument::fromJson(file.readAll()).object();
        }
        return records;
    };
    // A take being recorded is a file in the application's temporary folder
    // until it is saved or dropped (the input's warm-up file aside).
    auto recording = [&] {
        QStringList names =
            QDir(installation->temporaryFolder()).entryList({QStringLiteral("olvarin-*.wav")}, QDir::Files);
        names.removeIf(
            [](const QString& name) { return name.startsWith(QStringLiteral("olvarin-warmup-")); });
        return !names.isEmpty();
    };
    auto record = [&](int holdMs) {
        EXPECT_TRUE(display::pressShortcut());
        EXPECT_TRUE(waitFor(recording, stepTimeoutMs)) << "the shortcut did not start a take";
        waitFor([] { return false; }, holdMs);
    };
    auto names = [&] {
        return m_tree.namesInWindow(m_application.pid(), QStringLiteral("Olvarin")).value_or(QStringList());
    };

    record(1200);
    ASSERT_TRUE(display::pressShortcut());
    ASSERT_TRUE(waitFor(
        [&] {
            const auto saved = takes();
            return saved.size() == 1 &&
                   saved.first().value(QStringLiteral("originalTranscript")).toString() == transcript;
        },
        stepTimeoutMs))
        << "no transcribed take was saved";
    const QJsonObject take = takes().first();
    EXPECT_EQ(take.value(QStringLiteral("prompt")).toObject().value(QStringLiteral("id")).toString(),
              QStringLiteral("training-my-v1-normal-1"));
    EXPECT_EQ(take.value(QStringLiteral("datasetSplit")).toString(), QStringLiteral("training"));
    EXPECT_TRUE(
        waitFor([&] { return names().contains(QStringLiteral("Original recognition")); }, stepTimeoutMs))
        << "the review card does not show the recognised text";
    EXPECT_TRUE(waitFor([&] { return !recording(); }, stepTimeoutMs));

    record(800);
    ASSERT_TRUE(display::pressReturn());
    EXPECT_TRUE(waitFor([&] { return takes().size() == 2; }, stepTimeoutMs))
        << "Return did not finish the take";
    EXPECT_TRUE(waitFor([&] { return !recording(); }, stepTimeoutMs));

    record(500);
    ASSERT_TRUE(display::pressEscape());
    EXPECT_TRUE(waitFor([&] { return !recording(); }, stepTimeoutMs)) << "Escape did not cancel the take";
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(takes().size(), 2) << "a cancelled take was saved";
    EXPECT_EQ(m_application.terminate(stepTimeoutMs), 0) << m_application.exitReport();
}

// A guided take whose save fails (its folder is a file) waits for the user;
// once the folder can be made, "Retry saving" in the window saves it, and the
// application carries on with the take's transcription.
TEST_F(DictationRoad, RetryingAFailedGuidedSaveInTheWindowSavesTheTake)
{
    const auto installation = install(QStringLiteral("retry"), PrivateInstallation::Runtime::standIn);
    ASSERT_TRUE(installation->scriptServer({{QStringLiteral("transcript"), QStringLiteral("မင်္ဂလာပါ")}}));
    const QString takesFolder = installation->dataFolder() + QStringLiteral("/Olvarin/TestRecordings");
    ASSERT_TRUE(QDir().mkpath(installation->dataFolder() + QStringLiteral("/Olvarin")));
    QFile blocker(takesFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ASSERT_NO_FATAL_FAILURE(openOnTheVoiceTestsPage(*installation));
    auto names = [&] {
        return m_tree.namesInWindow(m_application.pid(), QStringLiteral("Olvarin")).value_or(QStringList());
    };
    auto takeFiles = [&] {
        QStringList names =
            QDir(installation->temporaryFolder()).entryList({QStringLiteral("olvarin-*.wav")}, QDir::Files);
        names.removeIf(
            [](const QString& name) { return name.startsWith(QStringLiteral("olvarin-warmup-")); });
        return names;
    };

    ASSERT_TRUE(display::pressShortcut(150));
    waitFor([] { return false; }, 1200);
    ASSERT_TRUE(display::pressShortcut(150));
    ASSERT_TRUE(waitFor([&] { return names().contains(QStringLiteral("Retry saving")); }, stepTimeoutMs))
        << "the failed save offers no retry";

    ASSERT_TRUE(QFile::remove(takesFolder));
    // Named in the tree a moment before it shows on screen with a place to
    // click on a loaded machine.
    ASSERT_TRUE(waitFor(
        [&] {
            return m_tree.press(m_application.pid(), QStringLiteral("Olvarin"),
                                QStringLiteral("Retry saving"));
        },
        stepTimeoutMs))
        << "the retry button never showed on screen";
    const bool saved = waitFor(
        [&] {
            const QStringList folders = QDir(takesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            return folders.size() == 1 && QFile::exists(takesFolder + QLatin1Char('/') + folders.first() +
                                                        QStringLiteral("/audio.wav"));
        },
        stepTimeoutMs);
    EXPECT_TRUE(saved) << "the retry saved no take";
    // The transcription follows, and the recording leaves the temporary folder.
    EXPECT_TRUE(waitFor([&] { return !m_application.running() || takeFiles().isEmpty(); }, stepTimeoutMs));
    waitFor([] { return false; }, 1000);
    ASSERT_TRUE(m_application.running()) << "the application ended after the retry:\n"
                                         << m_application.output().toStdString();
    EXPECT_TRUE(takeFiles().isEmpty()) << "left behind: " << takeFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(m_application.terminate(stepTimeoutMs), 0) << m_application.exitReport();
}
