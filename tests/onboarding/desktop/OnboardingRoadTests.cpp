// The onboarding of the real application on a real desktop (inside
// tests/support/with-desktop): a microphone the test feeds with spoken
// words or silence, the shortcut pressed on the X display, the stand-in
// speech server, the sound the steps play into a sink the test records, and
// what the main window shows on the accessibility bus.
#include "app/road/RoadRig.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <numbers>

using namespace olvarin::road;

namespace {

const QString mainWindow = QStringLiteral("Olvarin");
const QString engineReadyLine = QStringLiteral("The speech engine is ready");
constexpr int startTimeoutMs = 30000;
constexpr int stepTimeoutMs = 15000;

// A file of 16-bit samples (what a recorder wrote so far), as samples.
std::vector<qint16> recorded(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<qint16> samples(size_t(bytes.size()) / 2);
    // An empty vector's data() may be null, which memcpy never takes.
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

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
    return recorded(raw);
}

// The strength of each frequency of a stretch of 16-bit samples, through a
// Hann window (Goertzel), so that a tone between two probe frequencies
// still shows at the nearer one.
double strength(const std::vector<qint16>& samples, size_t from, size_t count, double frequency, int rate)
{
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double previous = 0;
    double beforePrevious = 0;
    for (size_t i = 0; i < count; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(count - 1));
        const double current = samples[from + i] * window + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return std::sqrt(std::max(0.0, previous * previous + beforePrevious * beforePrevious -
                                       coefficient * previous * beforePrevious));
}

// The loudest 10 ms of the samples from a position on: where a pluck starts.
size_t loudestFrom(const std::vector<qint16>& samples, size_t from, int rate)
{
    const size_t frame = size_t(rate / 100);
    size_t loudest = from;
    double most = -1;
    for (size_t at = from; at + frame <= samples.size(); at += frame) {
        double energy = 0;
        for (size_t i = at; i < at + frame; ++i)
            energy += double(samples[i]) * samples[i];
        if (energy > most) {
            most = energy;
            loudest = at;
        }
    }
    return loudest;
}

// The loudness of 16-bit samples: their root mean square.
double loudness(const std::vector<qint16>& samples, size_t from, size_t count)
{
    double energy = 0;
    for (size_t i = from; i < from + count; ++i)
        energy += double(samples[i]) * samples[i];
    return std::sqrt(energy / double(std::max<size_t>(1, count)));
}

// How many streams of that process the sound server holds, of the given
// kind ("source-outputs": recordings, "sink-inputs": playback).
int streamsOf(qint64 pid, const QString& kind)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), kind});
    if (!pactl.waitForFinished(10000))
        return -1;
    const QString marker = QStringLiteral("application.process.id = \"%1\"").arg(pid);
    return int(QString::fromUtf8(pactl.readAllStandardOutput()).count(marker));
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
    bool panelShows(const QString& status)
    {
        const QString panel = QStringLiteral("Olvarin dictation");
        const auto shown = m_tree.namesInWindow(m_application.pid(), panel);
        return display::windowViewable(m_application.pid(), panel) == true && shown &&
               shown->contains(status);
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

TEST_F(OnboardingRoad, AStepChangePlaysItsNote)
{
    constexpr int rate = 22050;
    constexpr size_t window = rate / 2;
    startAt(0, true);
    ASSERT_TRUE(shows(QStringLiteral("1 / 7")));
    const QString recording = olvarin::test::processRoot() + QStringLiteral("/speakers.raw");
    QProcess recorder;
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("-d"), QStringLiteral("speakers.monitor"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(rate),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), recording});
    ASSERT_TRUE(recorder.waitForStarted());
    // Half a second of the welcome step's sound bed, to compare with.
    ASSERT_TRUE(waitFor([&] { return recorded(recording).size() > window; }, stepTimeoutMs))
        << "nothing was recorded from the output";
    ASSERT_TRUE(display::activateWindowOf(m_application.pid(), stepTimeoutMs))
        << "the main window is not the active one";
    const size_t pressed = recorded(recording).size();
    // Return presses "Get started": the permissions step plucks its note.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}),
              0);
    ASSERT_TRUE(shows(QStringLiteral("2 / 7")));

    // Until the recording holds a sound well above the bed, and half a
    // second from its loudest moment on.
    std::vector<qint16> samples;
    size_t pluck = 0;
    const bool heard = waitFor(
        [&] {
            samples = recorded(recording);
            if (samples.size() < pressed + window)
                return false;
            pluck = loudestFrom(samples, pressed, rate);
            return loudness(samples, pluck, rate / 100) > 3 * loudness(samples, pressed - window, window) &&
                   samples.size() >= pluck + window;
        },
        stepTimeoutMs);
    recorder.terminate();
    recorder.waitForFinished();
    ASSERT_TRUE(heard) << "no note after the step change";

    // The note is the strongest tone of the scale's range and stands well
    // out of the bed's noise: a plucked E4 (329.63 Hz; a string this short
    // sounds a little sharp of it). Probes every 2 Hz over 270 to 520 Hz.
    std::vector<std::pair<double, double>> probes;
    for (double frequency = 270; frequency <= 520; frequency += 2)
        probes.emplace_back(strength(samples, pluck, window, frequency, rate), frequency);
    const auto strongest = *std::max_element(probes.begin(), probes.end());
    std::vector<std::pair<double, double>> sorted = probes;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = sorted[sorted.size() / 2].first;
    EXPECT_NEAR(strongest.second, 330.3, 5);
    EXPECT_GT(strongest.first, 6 * median);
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
    // A press while the microphone is still being prepared does nothing: a
    // person speaks once the panel says it listens, and then presses again.
    ASSERT_TRUE(waitFor([&] { return panelShows(QStringLiteral("Listening")); }, stepTimeoutMs))
        << "the practice dictation never listened";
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

// Leaving the microphone step a moment after entering it, over and over: the
// meter's stream is closed each time while the sound server may still be
// delivering to it, and the application carries on.
TEST_F(OnboardingRoad, LeavingTheMicrophoneStepAtOnceManyTimesKeepsTheApplicationUp)
{
    m_microphone.say({});
    startAt(1);
    ASSERT_TRUE(shows(QStringLiteral("Hear and type")));
    // A click during a step's entrance may miss; a person clicks again, but
    // not once the step has gone: on a loaded machine the next one may take
    // longer to show, and a second click would act on it.
    const auto click = [&](const QString& button, const QString& from, const QString& then) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_tree.press(m_application.pid(), mainWindow, button);
            if (showsWithin(then, 2000))
                return true;
            if (!names().contains(from))
                return shows(then);
        }
        return false;
    };
    // A step that is left fades out over the next one, its texts still in
    // the tree: the page's counter tells which step is the current one.
    const QString permissions = QStringLiteral("2 / 7");
    const QString microphone = QStringLiteral("3 / 7");
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // Back as soon as the microphone step can be seen.
        ASSERT_TRUE(click(QStringLiteral("Continue"), permissions, microphone));
        ASSERT_TRUE(click(QStringLiteral("Back"), microphone, permissions));
        ASSERT_TRUE(m_application.running()) << m_application.output().toStdString();
    }
    EXPECT_TRUE(waitFor([&] { return streamsOf(m_application.pid(), QStringLiteral("source-outputs")) == 0; },
                        stepTimeoutMs))
        << "the meter still records on the permissions step";
    EXPECT_EQ(m_application.terminate(stepTimeoutMs), 0) << m_application.exitReport();
}

// Closing the window on the microphone or the key step stops the meter's
// stream at once, and the shortcut dictates again (the key test gave it
// back).
TEST_F(OnboardingRoad, ClosingTheWindowMidStepStopsTheMeterAndGivesTheShortcutBack)
{
    m_microphone.say({});
    for (const int step : {2, 3}) {
        SCOPED_TRACE(step);
        startAt(step);
        ASSERT_TRUE(m_application.waitForOutput(engineReadyLine, startTimeoutMs));
        ASSERT_TRUE(shows(step == 2 ? QStringLiteral("Say “hello”") : QStringLiteral("Press Ctrl+Alt+D")));
        ASSERT_TRUE(
            waitFor([&] { return streamsOf(m_application.pid(), QStringLiteral("source-outputs")) == 1; },
                    stepTimeoutMs))
            << "the meter never listened";
        ASSERT_TRUE(
            waitFor([&] { return display::activeWindowPid() == m_application.pid(); }, stepTimeoutMs));

        ASSERT_EQ(
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")}),
            0);
        ASSERT_TRUE(waitFor([&] { return display::windowViewable(m_application.pid(), mainWindow) != true; },
                            stepTimeoutMs))
            << "the window did not close";
        EXPECT_TRUE(waitFor(
            [&] { return streamsOf(m_application.pid(), QStringLiteral("source-outputs")) == 0; }, 3000))
            << "the microphone stays open with the window gone";

        ASSERT_TRUE(display::pressShortcut(150));
        EXPECT_TRUE(waitFor(
            [&] {
                return display::windowViewable(m_application.pid(), QStringLiteral("Olvarin dictation")) ==
                       true;
            },
            stepTimeoutMs))
            << "the shortcut started no dictation";
        display::pressEscape();
        EXPECT_EQ(m_application.terminate(stepTimeoutMs), 0) << m_application.exitReport();
    }
}
