// The figures the user feels on a real desktop, with the real recorder, the
// real paste and the real application. scripts/bench runs it on a private
// desktop, in the build scripts/run makes:
//
//   tests/support/with-desktop build-release/bench/app/desktop_bench
//
// It feeds a private sound server's pipe microphone with a tone, starts the
// stand-in speech server as the engine, and a window with a focused field to
// paste into (the same pieces as tests/app/road).
//   pressToFirstBuffer     the shortcut pressed through XTest, to the first
//                          audio the recorder took in (the controller built
//                          over the desktop facilities in this process)
//   heldPressIntoEditor    the shortcut held 150 ms as people hold it, with a
//                          GTK 3 editor's field focused: the press to the pill
//                          mapped on the screen and to the first audio
//   answerToVerifiedPaste  the engine's answer (the transcript published) to
//                          the paste confirmed in the target field
//   answerToVerifiedPasteInto  the same into the applications people use:
//                          mousepad (GTK 3), gnome-text-editor (GTK 4) and a
//                          Chromium page's text area
//   inputStartToFirstBuffer  the recorder alone, and a bare QAudioSource on
//                          the same microphone, from start to first audio
//   idleResidentMemory     the application's resident memory once idle
//   trayResidentMemory     the same with the main window closed, before and
//                          after a dictation's pill, by mapping
//   idleCpu                the idle application's CPU use over 10 s
//   practiceStepIdleCpu    the same on the onboarding's practice step, drawn
//                          by the software renderer
//   startupToTray          process start to the tray icon shown
#include "Resident.h"
#include "Samples.h"
#include "road/RoadRig.h"

#include "app/Application.h"
#include "app/DesktopFacilities.h"
#include "app/panel/FloatingSessionPanel.h"
#include "core/Localization.h"
#include "core/Settings.h"
#include "design/theme/DesignServices.h"
#include "design/theme/OlvarinTheme.h"
#include "formatting/DeviceTokenFile.h"
#include "platform/recording/AudioRecorder.h"
#include "platform/recording/PulseAudioRecorder.h"
#include "session/EngineAdapter.h"
#include "session/FormatterAdapter.h"
#include "session/SharingAdapter.h"
#include "session/ShortcutAdapter.h"
#include "session/StoreAdapters.h"
#include "session/TestStoreAdapter.h"
#include "system/fnaction/FnActionHelper.h"
#include "system/shortcut/Shortcut.h"

#include <QApplication>
#include <QAudioFormat>
#include <QAudioSource>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QMediaDevices>
#include <QProcess>
#include <QQmlEngine>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace olvarin;
using namespace olvarin::road;

namespace {

using olvarin::bench::Samples;

QString g_root;

qint64 monotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A private folder for everything this run writes, as the tests have.
void preparePrivateFolders()
{
    QByteArray pattern = QDir::tempPath().toUtf8() + "/olvarin-bench-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        qFatal("cannot make a private folder");
    g_root = QString::fromUtf8(pattern);
    for (const char* name : {"TMPDIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const QByteArray folder = pattern + '/' + QByteArray(name).toLower();
        ::mkdir(folder.constData(), 0700);
        ::setenv(name, folder.constData(), 1);
    }
}

// Real recorders, the latest of which the bench can watch.
class WatchedRecorders final : public AudioRecorderFactory {
public:
    explicit WatchedRecorders(AudioRecorderFactory& real) : m_real(real) {}

    Created create(const QString& path) override
    {
        Created created = m_real.create(path);
        if (auto* recorder = std::get_if<std::unique_ptr<AudioRecorder>>(&created))
            return std::unique_ptr<AudioRecorder>(std::make_unique<Watched>(std::move(*recorder), m_latest));
        return created;
    }

    // Seconds of audio the latest live recorder took in; 0 without one.
    double latestSeconds() const
    {
        const Watched* latest = m_latest.load();
        return latest ? latest->currentTime() : 0;
    }

private:
    class Watched final : public AudioRecorder {
    public:
        Watched(std::unique_ptr<AudioRecorder> inner, std::atomic<Watched*>& latest)
            : m_inner(std::move(inner)), m_latest(latest)
        {
        }
        ~Watched() override
        {
            Watched* self = this;
            m_latest.compare_exchange_strong(self, nullptr);
        }
        bool record() override
        {
            m_latest = this;
            return m_inner->record();
        }
        bool prepareToRecord() override { return m_inner->prepareToRecord(); }
        void updateMeters() override { m_inner->updateMeters(); }
        double averagePower() const override { return m_inner->averagePower(); }
        double currentTime() const override { return m_inner->currentTime(); }
        bool inputLost() const override { return m_inner->inputLost(); }
        void stop() override { m_inner->stop(); }
        void deleteRecording() override { m_inner->deleteRecording(); }

    private:
        std::unique_ptr<AudioRecorder> m_inner;
        std::atomic<Watched*>& m_latest;
    };

    AudioRecorderFactory& m_real;
    std::atomic<Watched*> m_latest{nullptr};
};

// The session controller over the desktop facilities, as the application
// assembles it, with the stand-in server as its engine and watched
// recorders.
class DesktopSession {
public:
    explicit DesktopSession(const QString& runtimeRoot)
    {
        m_settings.setValue(QStringLiteral("dictationShortcut"), storedShortcut());
        Localization::setShared(&m_localization);
        design::DesignServices::handTo(
            m_views, {.clock = &m_desktop.clock(), .systemPrefs = &m_desktop.systemPrefs()});
        design::OlvarinTheme::registerFonts();
        m_views.addImportPath(QStringLiteral("qrc:/qt/qml"));

        LocalEngineOptions options;
        options.root = runtimeRoot;
        auto engine = std::make_unique<LocalEngineAdapter>(
            std::make_unique<LocalEngine>(m_desktop.clock(), m_desktop.processes(), options));
        m_engine = &engine->engine();
        auto dictionary = std::make_unique<WordDictionaryAdapter>(std::make_unique<WordDictionary>(
            WordDictionary::defaultFilePath(), m_desktop.clock(), m_desktop.englishWords()));
        WordDictionary* dictionaryStore = &dictionary->store();
        DictationServices services{
            .engine = std::move(engine),
            .formatter = std::make_unique<SmartFormatterAdapter>(std::make_unique<SmartFormatter>(
                m_settings, m_desktop.clock(), PolishService::unconfigured(), DeviceTokenFile::standard())),
            .improvement = std::make_unique<ImprovementSharingAdapter>(std::make_unique<ImprovementSharing>(
                m_settings, m_desktop.clock(), PolishService::unconfigured(), DeviceTokenFile::standard())),
            .shortcut = std::make_unique<GlobalShortcutAdapter>(std::make_unique<GlobalShortcut>(
                m_settings, true,
                GlobalShortcut::Services{m_desktop.hotKeys(), m_desktop.fnKeys(), m_desktop.systemFn(),
                                         m_desktop.clock()})),
            .tests = std::make_unique<TestRecordingsAdapter>(
                std::make_unique<TestRecordings>(m_desktop.clock(), m_desktop.takePlayers())),
            .history = std::make_unique<TranscriptHistoryAdapter>(
                std::make_unique<TranscriptHistory>(TranscriptHistory::defaultFilePath(), m_desktop.clock())),
            .dictionary = std::move(dictionary),
        };
        auto makePanel = [this, dictionaryStore](Dictation& dictation) -> std::unique_ptr<SessionPanel> {
            auto made =
                std::make_unique<panel::FloatingSessionPanel>(panel::FloatingSessionPanel::Environment{
                    dictation, m_views, m_desktop.clock(), m_desktop.systemPrefs(), dictionaryStore});
            QObject::connect(&m_desktop.workspaces(), &platform::WorkspaceSwitches::activeWorkspaceChanged,
                             made.get(), &panel::FloatingSessionPanel::activeWorkspaceChanged);
            m_panel = made.get();
            return made;
        };
        const DictationPlatform desktop = m_desktop.dictationPlatform(makePanel);
        m_recorders.emplace(desktop.recorders);
        DictationPlatform platform{desktop.clock,         *m_recorders,
                                   desktop.microphone,    desktop.targets,
                                   desktop.chimes,        desktop.clipboard,
                                   desktop.settingsPanes, desktop.background,
                                   desktop.makePanel,     desktop.applicationIsActive};
        dictation = std::make_unique<Dictation>(true, std::move(services), std::move(platform));
    }

    ~DesktopSession()
    {
        dictation->shutdown();
        dictation.reset();
        Localization::setShared(nullptr);
    }

    bool engineReady() const { return m_engine->status() == LocalEngine::Status::ready; }
    // The pill's panel, made with the session.
    panel::FloatingSessionPanel& panel() const { return *m_panel; }
    double latestSeconds() const { return m_recorders->latestSeconds(); }

    std::unique_ptr<Dictation> dictation;

private:
    Settings m_settings{g_root + QStringLiteral("/xdg_config_home/Olvarin/settings.json")};
    Localization m_localization{m_settings, {QStringLiteral("en")}};
    DesktopFacilities m_desktop{m_settings};
    QQmlEngine m_views;
    std::optional<WatchedRecorders> m_recorders;
    LocalEngine* m_engine = nullptr;
    panel::FloatingSessionPanel* m_panel = nullptr;
};

// What every desktop benchmark stands on: the microphone, the stand-in
// runtime and the target window, made once.
struct Desk {
    PipeMicrophone microphone;
    std::unique_ptr<PrivateInstallation> installation;
    // This program as the application's executable beside a stand-in runtime.
    std::unique_ptr<PrivateInstallation> relocated;
    TargetWindow target;
    QString error;

    Desk()
    {
        if (!microphone.start()) {
            error = microphone.error();
            return;
        }
        installation = std::make_unique<PrivateInstallation>(g_root + QStringLiteral("/install"),
                                                             QStringLiteral(OLVARIN_EXECUTABLE),
                                                             QStringLiteral(OLVARIN_STANDIN_PATH));
        if (!installation->error().isEmpty()) {
            error = installation->error();
            return;
        }
        installation->writeSettings({{QStringLiteral("dictationShortcut"), storedShortcut()},
                                     {QStringLiteral("onboardingDone"), true}});
        relocated = std::make_unique<PrivateInstallation>(g_root + QStringLiteral("/relocated"),
                                                          QCoreApplication::applicationFilePath(),
                                                          QStringLiteral(OLVARIN_STANDIN_PATH));
        if (!relocated->error().isEmpty())
            error = relocated->error();
    }

    bool focusTarget()
    {
        if (target.pid() == 0 && !target.start(QStringLiteral(DELIVERY_TARGET_WINDOW), QString(), 30000))
            return false;
        return display::activateWindowOf(target.pid(), 20000);
    }

    // One of the applications people dictate into, started once, brought
    // to the front.
    enum class Application { mousepad, gnomeTextEditor, chromium };
    bool focusApplication(Application which)
    {
        QProcess& process = applications[int(which)];
        if (process.state() == QProcess::NotRunning) {
            process.setProcessEnvironment(installation->environment());
            process.setStandardOutputFile(QProcess::nullDevice());
            process.setStandardErrorFile(QProcess::nullDevice());
            switch (which) {
            case Application::mousepad:
                process.start(QStringLiteral("mousepad"), {QStringLiteral("--disable-server")});
                break;
            case Application::gnomeTextEditor:
                process.start(QStringLiteral("gnome-text-editor"),
                              {QStringLiteral("--standalone"), QStringLiteral("--ignore-session")});
                break;
            case Application::chromium:
                startBrowser(process);
                break;
            }
            if (!process.waitForStarted(10000))
                return false;
        }
        return display::activateWindowOf(process.processId(), 20000);
    }

    ~Desk()
    {
        for (QProcess& process : applications) {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }

    QProcess applications[3];

private:
    // A page whose text area has the focus, in a fresh profile, without an
    // accessibility switch of its own.
    void startBrowser(QProcess& process)
    {
        const QString folder = g_root + QStringLiteral("/browser");
        QDir().mkpath(folder);
        QFile page(folder + QStringLiteral("/page.html"));
        if (page.open(QIODevice::WriteOnly | QIODevice::Truncate))
            page.write("<!doctype html><html><head><title>Notes</title></head>"
                       "<body onload=\"document.getElementById('notes').focus()\">"
                       "<textarea id=\"notes\" rows=\"6\" cols=\"60\"></textarea></body></html>");
        page.close();
        process.start(QStringLiteral("chromium"),
                      {QStringLiteral("--no-sandbox"),
                       QStringLiteral("--user-data-dir=") + folder + "/profile",
                       QStringLiteral("--no-first-run"), QStringLiteral("--password-store=basic"),
                       QUrl::fromLocalFile(page.fileName()).toString()});
    }
};

// Made after the application object and gone before it.
Desk* g_desk = nullptr;

Desk& desk()
{
    return *g_desk;
}

bool ready(benchmark::State& state)
{
    if (!desk().error.isEmpty()) {
        state.SkipWithError(qPrintable(desk().error));
        return false;
    }
    return true;
}

// Spins the event loop without sleeping until condition() holds.
bool spinUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(100);
    }
    return true;
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// The session's engine is ready and the target window has the focus.
bool cameUp(benchmark::State& state, DesktopSession& session)
{
    if (waitFor([&] { return session.engineReady(); }, 30000) && desk().focusTarget())
        return true;
    state.SkipWithError("the engine or the target window did not come up");
    return false;
}

void pressToFirstBuffer(benchmark::State& state)
{
    if (!ready(state))
        return;
    DesktopSession session(desk().installation->runtimeFolder());
    if (!cameUp(state, session))
        return;
    Dictation& dictation = *session.dictation;
    qint64 toggled = 0;
    qint64 listening = 0;
    QObject::connect(&dictation, &Dictation::phaseChanged, [&] {
        if (dictation.phase() == Dictation::Phase::preparing)
            toggled = monotonicNanoseconds();
        else if (dictation.phase() == Dictation::Phase::listening)
            listening = monotonicNanoseconds();
    });
    Samples total;
    Samples toPreparing;
    Samples toListening;
    for (auto _ : state) {
        toggled = listening = 0;
        const qint64 pressed = monotonicNanoseconds();
        display::pressShortcut();
        if (!spinUntil([&] { return session.latestSeconds() > 0; }, 10000)) {
            state.SkipWithError("no audio arrived");
            break;
        }
        const qint64 firstBuffer = monotonicNanoseconds();
        state.SetIterationTime(double(firstBuffer - pressed) / 1e9);
        spinUntil([&] { return listening != 0; }, 10000);
        total.add(milliseconds(firstBuffer - pressed));
        toPreparing.add(milliseconds(toggled - pressed));
        toListening.add(milliseconds(listening - pressed));
        // Ends the take and lets the panel and the recorder go before the next.
        dictation.cancel();
        waitFor([&] { return session.latestSeconds() == 0; }, 10000);
        waitFor([] { return false; }, 500);
    }
    total.report(state, "ms");
    // Where the time goes: the press reaching the controller, and the
    // recorder started (the field captured, the input opened).
    toPreparing.report(state, "pressed_ms");
    toListening.report(state, "recording_ms");
}
BENCHMARK(pressToFirstBuffer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The shortcut held 150 ms into a GTK 3 editor, the way people press it:
// the key grab takes the focus from the editor while the keys are down, and
// the field is captured in that time. The iteration time is the press to
// the first audio; the press to the pill mapped and to its first frame
// drawn are counters.
void heldPressIntoEditor(benchmark::State& state)
{
    if (!ready(state))
        return;
    DesktopSession session(desk().installation->runtimeFolder());
    if (!waitFor([&] { return session.engineReady(); }, 30000) ||
        !desk().focusApplication(Desk::Application::mousepad)) {
        state.SkipWithError("the engine or the editor did not come up");
        return;
    }
    const qint64 self = QCoreApplication::applicationPid();
    const QString pill = QStringLiteral("Olvarin dictation");
    const auto pillMapped = [&] { return display::windowViewable(self, pill) == true; };
    constexpr qint64 holdNanoseconds = 150'000'000;
    // The pill's first frame on the screen: the render thread swaps it.
    std::atomic<qint64> swapped{0};
    QObject::connect(
        &session.panel().window(), &QQuickWindow::frameSwapped, &session.panel().window(),
        [&swapped] { swapped = monotonicNanoseconds(); }, Qt::DirectConnection);
    Samples toPill;
    Samples toPillFrame;
    Samples toAudio;
    for (auto _ : state) {
        swapped = 0;
        const qint64 pressed = monotonicNanoseconds();
        if (!display::holdShortcut(true)) {
            state.SkipWithError("the keys could not be pressed");
            break;
        }
        qint64 mapped = 0;
        qint64 firstBuffer = 0;
        bool released = false;
        const bool arrived = spinUntil(
            [&] {
                const qint64 now = monotonicNanoseconds();
                if (!released && now - pressed >= holdNanoseconds)
                    released = display::holdShortcut(false);
                if (mapped == 0 && pillMapped())
                    mapped = monotonicNanoseconds();
                if (firstBuffer == 0 && session.latestSeconds() > 0)
                    firstBuffer = monotonicNanoseconds();
                return released && mapped != 0 && swapped != 0 && firstBuffer != 0;
            },
            10000);
        if (!released)
            display::holdShortcut(false);
        if (!arrived) {
            state.SkipWithError(mapped == 0 ? "the pill never showed" : "no audio arrived");
            break;
        }
        state.SetIterationTime(double(firstBuffer - pressed) / 1e9);
        toPill.add(milliseconds(mapped - pressed));
        toPillFrame.add(milliseconds(swapped - pressed));
        toAudio.add(milliseconds(firstBuffer - pressed));
        // Ends the take and lets the pill and the recorder go before the next.
        session.dictation->cancel();
        waitFor([&] { return session.latestSeconds() == 0 && !pillMapped(); }, 10000);
        waitFor([] { return false; }, 500);
    }
    toPill.report(state, "pill_ms");
    toPillFrame.report(state, "pill_frame_ms");
    toAudio.report(state, "audio_ms");
}
BENCHMARK(heldPressIntoEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The recorder alone on the same pipe microphone: the call that starts it
// to the first audio in the file, next to a bare Qt Multimedia input
// (QAudioSource at 16 kHz mono 16-bit) from its start to its first bytes.
// Argument 0 is the application's recorder, 1 the bare input.
void inputStartToFirstBuffer(benchmark::State& state)
{
    if (!ready(state))
        return;
    const bool bare = state.range(0) == 1;
    PulseAudioConnection connection;
    PulseAudioRecorderFactory recorders(connection);
    QAudioFormat format;
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    Samples samples;
    for (auto _ : state) {
        const QString path = g_root + QStringLiteral("/first-buffer.wav");
        std::unique_ptr<AudioRecorder> recorder;
        std::unique_ptr<QAudioSource> source;
        QIODevice* input = nullptr;
        const qint64 started = monotonicNanoseconds();
        bool startedOk = false;
        if (bare) {
            source = std::make_unique<QAudioSource>(QMediaDevices::defaultAudioInput(), format);
            input = source->start();
            startedOk = input != nullptr;
        } else {
            auto created = recorders.create(path);
            if (auto* made = std::get_if<std::unique_ptr<AudioRecorder>>(&created))
                recorder = std::move(*made);
            startedOk = recorder && recorder->record();
        }
        const bool arrived =
            startedOk &&
            spinUntil([&] { return bare ? input->bytesAvailable() > 0 : recorder->currentTime() > 0; },
                      10000);
        const qint64 first = monotonicNanoseconds();
        if (!arrived) {
            state.SkipWithError("no audio arrived");
            break;
        }
        state.SetIterationTime(double(first - started) / 1e9);
        samples.add(milliseconds(first - started));
        if (source)
            source->stop();
        recorder.reset();
        QFile::remove(path);
        waitFor([] { return false; }, 200);
    }
    samples.report(state, "ms");
}
BENCHMARK(inputStartToFirstBuffer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Arg(0)
    ->Arg(1);

// One dictation after another into the focused field, each timed from the
// engine's answer to the verified paste. warmUp dictations go first, not
// timed: a browser builds its page's accessibility tree when the first
// dictation asks for it.
void measureAnswerToPaste(benchmark::State& state, DesktopSession& session, int warmUp)
{
    Dictation& dictation = *session.dictation;
    qint64 answered = 0;
    qint64 pasted = 0;
    QObject::connect(&dictation, &Dictation::transcriptChanged, [&] { answered = monotonicNanoseconds(); });
    QObject::connect(&dictation, &Dictation::phaseChanged, [&] {
        if (dictation.phase() == Dictation::Phase::inserted)
            pasted = monotonicNanoseconds();
    });
    int take = 0;
    int unconfirmed = 0;
    // Nothing but a verified paste counts; anything else ends the run.
    const auto dictate = [&]() -> std::optional<QString> {
        // A new text each time: the transcript is published when it changes.
        desk().installation->scriptServer(
            {{QStringLiteral("transcript"), QStringLiteral("Take %1.").arg(++take)}});
        answered = pasted = 0;
        display::pressShortcut();
        if (!waitFor([&] { return dictation.phase() == Dictation::Phase::listening; }, 10000))
            return QStringLiteral("the recording did not start");
        waitFor([] { return false; }, 300);
        display::pressShortcut();
        const bool ended = spinUntil(
            [&] {
                return pasted != 0 || dictation.phase() == Dictation::Phase::failed ||
                       dictation.phase() == Dictation::Phase::readyToCopy;
            },
            20000);
        if (!ended || pasted == 0 || answered == 0)
            return QStringLiteral("no paste: %1 %2").arg(dictation.status(), dictation.error());
        return std::nullopt;
    };
    for (int i = 0; i < warmUp; ++i) {
        dictate();
        waitFor([] { return false; }, 1000);
    }
    Samples samples;
    for (auto _ : state) {
        if (const auto failure = dictate()) {
            state.SkipWithError(qPrintable(*failure));
            break;
        }
        if (dictation.detail() != QStringLiteral("Your transcript is also available in Olvarin."))
            ++unconfirmed;
        state.SetIterationTime(double(pasted - answered) / 1e9);
        samples.add(milliseconds(pasted - answered));
        waitFor([] { return false; }, 300);
    }
    samples.report(state, "ms");
    state.counters["unconfirmed"] = unconfirmed;
}

void answerToVerifiedPaste(benchmark::State& state)
{
    if (!ready(state))
        return;
    DesktopSession session(desk().installation->runtimeFolder());
    if (!cameUp(state, session))
        return;
    measureAnswerToPaste(state, session, 0);
}
BENCHMARK(answerToVerifiedPaste)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Argument 0 is mousepad, 1 gnome-text-editor, 2 Chromium.
void answerToVerifiedPasteInto(benchmark::State& state)
{
    if (!ready(state))
        return;
    const auto which = Desk::Application(state.range(0));
    static const char* const names[] = {"mousepad", "gnome-text-editor", "chromium"};
    state.SetLabel(names[state.range(0)]);
    DesktopSession session(desk().installation->runtimeFolder());
    if (!waitFor([&] { return session.engineReady(); }, 30000) || !desk().focusApplication(which)) {
        state.SkipWithError("the engine or the application did not come up");
        return;
    }
    // Its window shows before its field can take a paste.
    waitFor([] { return false; }, 2000);
    measureAnswerToPaste(state, session, which == Desk::Application::chromium ? 2 : 1);
}
BENCHMARK(answerToVerifiedPasteInto)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2);

// Starts the application and waits until its speech engine is ready; when it
// does not come up, the benchmark is skipped.
bool startUntilReady(benchmark::State& state, RunningApplication& application,
                     const PrivateInstallation& installation, const QProcessEnvironment& environment)
{
    if (application.start(installation, environment) &&
        application.waitForOutput(QStringLiteral("The speech engine is ready"), 30000))
        return true;
    state.SkipWithError("the application did not come up");
    return false;
}

// The "time" of this benchmark is the resident memory in MiB. Argument 1
// draws the views with Qt Quick's software renderer instead of OpenGL,
// which on a display without a graphics card is Mesa's llvmpipe.
void idleResidentMemory(benchmark::State& state)
{
    if (!ready(state))
        return;
    QProcessEnvironment environment = desk().installation->environment();
    if (state.range(0) == 1)
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    Samples samples;
    for (auto _ : state) {
        RunningApplication application;
        if (!startUntilReady(state, application, *desk().installation, environment))
            break;
        // Idle: the start-up work is over and nothing happens.
        waitFor([] { return false; }, 3000);
        const double mebibytes = double(bench::residentKilobytes(QString::number(application.pid()))) / 1024;
        state.SetIterationTime(mebibytes);
        samples.add(mebibytes);
        application.terminate(10000);
    }
    samples.report(state, "VmRSS_MiB");
}
BENCHMARK(idleResidentMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(5)->Arg(0)->Arg(1);

// The application waiting in the tray: its main window closed and, with
// argument 1 set, a dictation's pill shown (the meter running for a second),
// dismissed with Escape and left to rest, then 3 s idle. The "time" is its resident
// memory in MiB, beside its proportional share and the graphics driver's
// part (Mesa's libraries and llvmpipe's libLLVM). Argument 0 draws the views
// with OpenGL (llvmpipe on this display), 1 with the software renderer. The
// largest mappings of the last run go to standard error.
void trayResidentMemory(benchmark::State& state)
{
    if (!ready(state))
        return;
    const bool software = state.range(0) == 1;
    const bool afterPill = state.range(1) == 1;
    QProcessEnvironment environment = desk().installation->environment();
    if (software)
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    const QString mainTitle = QStringLiteral("Olvarin");
    const QString pillTitle = QStringLiteral("Olvarin dictation");
    Samples resident;
    Samples proportional;
    Samples driver;
    std::map<QString, bench::MappedMemory> lastMappings;
    for (auto _ : state) {
        RunningApplication application;
        if (!startUntilReady(state, application, *desk().installation, environment))
            break;
        const qint64 pid = application.pid();
        if (!waitFor([&] { return display::windowViewable(pid, mainTitle) == true; }, 20000) ||
            !display::closeWindow(pid, mainTitle) ||
            !waitFor([&] { return display::windowViewable(pid, mainTitle) != true; }, 10000)) {
            state.SkipWithError("the main window did not close");
            break;
        }
        if (afterPill) {
            const auto pillShown = [&] { return display::windowViewable(pid, pillTitle) == true; };
            if (!display::pressShortcut() || !waitFor(pillShown, 10000)) {
                state.SkipWithError("the pill never showed");
                break;
            }
            waitFor([] { return false; }, 1000);
            if (!display::pressEscape() || !waitFor([&] { return !pillShown(); }, 10000)) {
                state.SkipWithError("the pill did not go away");
                break;
            }
            waitFor([] { return false; }, int(panel::DictationPanel::restDelay.count()));
        }
        waitFor([] { return false; }, 3000);
        lastMappings = bench::memoryByMapping(QString::number(pid));
        qint64 rss = 0;
        qint64 pss = 0;
        qint64 graphics = 0;
        for (const auto& [name, memory] : lastMappings) {
            rss += memory.rss;
            pss += memory.pss;
            if (name.startsWith(QLatin1String("libLLVM")) || name.contains(QLatin1String("_dri")) ||
                name.startsWith(QLatin1String("libGLX_mesa")) || name.startsWith(QLatin1String("libglapi")))
                graphics += memory.rss;
        }
        state.SetIterationTime(double(rss) / 1024);
        resident.add(double(rss) / 1024);
        proportional.add(double(pss) / 1024);
        driver.add(double(graphics) / 1024);
        application.terminate(10000);
    }
    resident.report(state, "Rss_MiB");
    proportional.report(state, "Pss_MiB");
    driver.report(state, "graphics_driver_Rss_MiB");
    std::vector<std::pair<QString, bench::MappedMemory>> largest(lastMappings.begin(), lastMappings.end());
    std::sort(largest.begin(), largest.end(),
              [](const auto& a, const auto& b) { return a.second.pss > b.second.pss; });
    largest.resize(std::min<size_t>(largest.size(), 12));
    for (const auto& [name, memory] : largest)
        std::fprintf(stderr, "  %-40s Rss %7.1f MiB  Pss %7.1f MiB\n", qPrintable(name),
                     double(memory.rss) / 1024, double(memory.pss) / 1024);
}
BENCHMARK(trayResidentMemory)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->ArgNames({"software", "after_pill"})
    ->ArgsProduct({{0, 1}, {0, 1}});

// CPU time the application uses per second of wall time once idle, over
// 10 seconds, in percent of one core (the "time" of this benchmark).
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command's closing parenthesis; utime and stime are
    // the 14th and 15th of the whole line.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) /
           double(::sysconf(_SC_CLK_TCK));
}

// Once the application has settled for 3 s, its CPU use over 10 s in
// percent of one core.
double settledCpuPercent(qint64 pid)
{
    waitFor([] { return false; }, 3000);
    const double before = cpuSeconds(pid);
    const qint64 from = monotonicNanoseconds();
    waitFor([] { return false; }, 10000);
    const double used = cpuSeconds(pid) - before;
    return 100 * used / (double(monotonicNanoseconds() - from) / 1e9);
}

// Starts the application once per iteration and records the CPU time it
// takes once settled, in percent of one core.
void measureSettledCpu(benchmark::State& state, const PrivateInstallation& installation,
                       const QProcessEnvironment& environment)
{
    Samples samples;
    for (auto _ : state) {
        RunningApplication application;
        if (!startUntilReady(state, application, installation, environment))
            break;
        const double percent = settledCpuPercent(application.pid());
        state.SetIterationTime(percent);
        samples.add(percent);
        application.terminate(10000);
    }
    samples.report(state, "cpu_percent");
}

void idleCpu(benchmark::State& state)
{
    if (!ready(state))
        return;
    measureSettledCpu(state, *desk().installation, desk().installation->environment());
}
BENCHMARK(idleCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

// The onboarding's practice step left alone (its backdrop's idle motion and
// the caret) for 10 seconds, drawn by Qt Quick's software renderer: CPU
// time in percent of one core.
void practiceStepIdleCpu(benchmark::State& state)
{
    if (!ready(state))
        return;
    PrivateInstallation onboarding(g_root + QStringLiteral("/practice"), QStringLiteral(OLVARIN_EXECUTABLE),
                                   QStringLiteral(OLVARIN_STANDIN_PATH));
    onboarding.writeSettings({{QStringLiteral("dictationShortcut"), storedShortcut()},
                              {QStringLiteral("onboardingDone"), false},
                              {QStringLiteral("onboardingStep"), 4},
                              {QStringLiteral("onboardingSound"), false}});
    QProcessEnvironment environment = onboarding.environment();
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    measureSettledCpu(state, onboarding, environment);
}
BENCHMARK(practiceStepIdleCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(5);

void startupToTray(benchmark::State& state)
{
    if (!ready(state))
        return;
    // The relocated program runs the application up to its tray icon, with
    // the Fn key as its shortcut (argument 0), whose helper recovers and
    // reserves Fn, or Control+Alt+D (argument 1), which runs no helper.
    const PrivateInstallation& relocated = *desk().relocated;
    const QString shortcut =
        state.range(0) == 1 ? storedShortcut() : QString::fromUtf8(Shortcut::functionKey().toJson());
    relocated.writeSettings(QJsonObject{{QStringLiteral("dictationShortcut"), shortcut}});
    Samples samples;
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(relocated.environment());
        const qint64 started = monotonicNanoseconds();
        child.start(relocated.executable(), {QStringLiteral("--until-tray")});
        if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            std::fprintf(stderr, "%s\n", child.readAllStandardError().constData());
            state.SkipWithError(
                qPrintable(QStringLiteral("the application did not show its tray icon (%1, status %2)")
                               .arg(child.exitStatus())
                               .arg(child.exitCode())));
            break;
        }
        const QByteArray line = child.readAllStandardOutput().trimmed();
        if (!line.startsWith("TRAY ")) {
            state.SkipWithError("the application did not report its tray icon");
            break;
        }
        const qint64 elapsed = line.mid(5).toLongLong() - started;
        state.SetIterationTime(double(elapsed) / 1e9);
        samples.add(milliseconds(elapsed));
    }
    samples.report(state, "ms");
}
BENCHMARK(startupToTray)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7)->Arg(0)->Arg(1);

// The application as src/main.cpp starts it, up to the tray icon.
int runUntilTray(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Olvarin"));
    QApplication::setQuitOnLastWindowClosed(false);
    qint64 shown = 0;
    {
        Application application;
        QObject::connect(&application, &Application::trayShown, [&] { shown = monotonicNanoseconds(); });
        if (!application.start() || shown == 0)
            return 1;
        // The rest of the launch runs, then the application quits the way
        // it does for the user.
        QTimer::singleShot(0, &app, &QApplication::quit);
        QApplication::exec();
    }
    std::printf("TRAY %lld\n", static_cast<long long>(shown));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The application starts this program as its Fn helper too.
    if (const std::optional<bool> recoverOnly = FnActionHelper::requestedMode(argc, argv))
        return FnActionHelper::run(*recoverOnly);
    if (argc > 1 && QByteArray(argv[1]) == "--until-tray")
        return runUntilTray(argc, argv);
    preparePrivateFolders();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Desk shared;
        g_desk = &shared;
        benchmark::RunSpecifiedBenchmarks();
        g_desk = nullptr;
    }
    benchmark::Shutdown();
    QDir(g_root).removeRecursively();
    return 0;
}
