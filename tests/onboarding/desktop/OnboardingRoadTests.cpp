// The onboarding of the real application on a real desktop (inside
// tests/support/with-desktop): a microphone the test feeds with spoken
// words or silence, the shortcut pressed on the X display, the stand-in
// speech server, and what the main window shows on the accessibility bus.
#include "app/road/RoadRig.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <iostream>

using namespace olvarin::road;

namespace {

const QString mainWindow = QStringLiteral("Olvarin");
const QString engineReadyLine = QStringLiteral("The speech engine is ready");
constexpr int startTimeoutMs = 30000;
constexpr int stepTimeoutMs = 15000;

// Words spoken by espeak-ng, as 16 kHz mono samples.
std::vector<qint16> spoken(const QString& words)
{
    const QString folder = olvarin::test::processRoot();
    const QString wav = folder + QStringLiteral("/spoken.wav");
    const QString raw = folder + QStringLiteral("/spoken.raw");
    if (QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, words}) != 0 ||
        QProcess::execute(QStringLiteral("sox"),
                          {wav, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                           QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                           QStringLiteral("-t"), QStringLiteral("raw"), raw}) != 0)
        return {};
    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<qint16> samples(size_t(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

class OnboardingRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_microphone.start()) << m_microphone.error().toStdString();
        ASSERT_TRUE(m_tree.connected()) << "the accessibility bus does not answer";
    }

    void TearDown() override
    {
        if (HasFailure() && m_application.running()) {
            std::cerr << "application output:\n" << m_application.output().toStdString() << std::endl;
            std::cerr << "main window shows: " << names().join(QStringLiteral(" | ")).toStdString()
                      << std::endl;
        }
    }

    // Starts the application on an unfinished onboarding at the given step.
    void startAt(int step, bool sound = false)
    {
        m_installation = std::make_unique<PrivateInstallation>(
            olvarin::test::processRoot() + QStringLiteral("/onboarding-%1").arg(step),
            QStringLiteral(OLVARIN_EXECUTABLE), QStringLiteral(OLVARIN_STANDIN_PATH));
        ASSERT_TRUE(m_installation->error().isEmpty()) << m_installation->error().toStdString();
        ASSERT_TRUE(m_installation->writeSettings({{QStringLiteral("onboardingDone"), false},
                                                   {QStringLiteral("onboardingStep"), step},
                                                   {QStringLiteral("onboardingSound"), sound},
                                                   {QStringLiteral("dictationShortcut"), storedShortcut()}}));
        ASSERT_TRUE(m_application.start(*m_installation, m_installation->environment()));
        ASSERT_TRUE(waitFor([&] { return display::windowViewable(m_application.pid(), mainWindow) == true; },
                            startTimeoutMs))
            << "the main window never came up";
    }

    QStringList names()
    {
        return m_tree.namesInWindow(m_application.pid(), mainWindow).value_or(QStringList());
    }
    bool shows(const QString& text)
    {
        return waitFor([&] { return names().contains(text); }, stepTimeoutMs);
    }
    bool showsWithin(const QString& text, int ms)
    {
        return waitFor([&] { return names().contains(text); }, ms);
    }
    static void pause(int ms)
    {
        waitFor([] { return false; }, ms);
    }

    PipeMicrophone m_microphone;
    AccessibleTree m_tree;
    std::unique_ptr<PrivateInstallation> m_installation;
    RunningApplication m_application;
};

} // namespace

TEST_F(OnboardingRoad, TheMicrophoneStepHearsSpeechNotSilenceAndMovesOn)
{
    const std::vector<qint16> hello = spoken(QStringLiteral("Hello, hello. Can you hear me?"));
    ASSERT_FALSE(hello.empty()) << "espeak-ng and sox made no speech";
    m_microphone.say({});
    startAt(2);
    ASSERT_TRUE(shows(QStringLiteral("Say “hello”")));
    // Silence for a few seconds: nothing is heard.
    EXPECT_FALSE(showsWithin(QStringLiteral("We hear you"), 3000));

    m_microphone.say(hello);
    EXPECT_TRUE(shows(QStringLiteral("We hear you")));
    // ... and the flow goes on to the key step by itself.
    EXPECT_TRUE(shows(QStringLiteral("Press Ctrl+Alt+D")));
}

TEST_F(OnboardingRoad, TheShortcutOnTheKeyStepDrivesTheTestAndDictatesNothing)
{
    m_microphone.say({});
    startAt(3);
    ASSERT_TRUE(m_application.waitForOutput(engineReadyLine, startTimeoutMs));
    ASSERT_TRUE(shows(QStringLiteral("Press Ctrl+Alt+D")));

    ASSERT_TRUE(display::pressShortcut(150));
    ASSERT_TRUE(shows(QStringLiteral("Say “The weather is nice today”")));
    m_microphone.say(spoken(QStringLiteral("The weather is nice today.")));
    ASSERT_TRUE(shows(QStringLiteral("Press Ctrl+Alt+D again to finish")));
    ASSERT_TRUE(display::pressShortcut(150));
    EXPECT_TRUE(shows(QStringLiteral("That’s it")));

    // No dictation: the speech server was never asked and nothing was kept.
    pause(1000);
    EXPECT_TRUE(m_installation->serverRequests(QStringLiteral("/v1/chat/completions")).isEmpty());
    EXPECT_TRUE(m_installation->historyEntries().isEmpty());
}

TEST_F(OnboardingRoad, ThePracticeStepDictatesWithTheShortcutAndTakesTheResult)
{
    startAt(4);
    const QString transcript = QStringLiteral("I’m running late, I’ll be there at seven.");
    ASSERT_TRUE(m_installation->scriptServer({{QStringLiteral("transcript"), transcript}}));
    ASSERT_TRUE(m_application.waitForOutput(engineReadyLine, startTimeoutMs));
    ASSERT_TRUE(shows(QStringLiteral("5 / 7")));
    ASSERT_TRUE(shows(QStringLiteral("Skip for now")));

    ASSERT_TRUE(display::pressShortcut(150));
    pause(1200);
    ASSERT_TRUE(display::pressShortcut(150));
    ASSERT_TRUE(waitFor([&] { return !m_installation->historyEntries().isEmpty(); }, stepTimeoutMs))
        << "the practice dictation kept no entry";
    EXPECT_EQ(m_installation->historyEntries().first().value(QStringLiteral("text")).toString(), transcript);
    EXPECT_EQ(m_installation->serverRequests(QStringLiteral("/v1/chat/completions")).size(), 1);
    // The step took the entry as its result: skipping is no longer offered
    // and the user stays on the step with the clean-up card.
    EXPECT_TRUE(waitFor([&] { return !names().contains(QStringLiteral("Skip for now")); }, stepTimeoutMs));
    EXPECT_TRUE(names().contains(QStringLiteral("5 / 7")));
}
