// Speed goals of the Voice tests page: the first render of the comparison
// list with 40 takes, each holding two results of 2,000 characters, within
// 250 ms; one keystroke's draft write within 10 ms at the 95th percentile,
// on the main thread (the store alone, and typed into the guided page), with
// the record's rewrite through the atomic, synced file measured on its own.
//
// The program keeps its own data: it points the user's folders at a
// temporary one before anything reads them.
#include "Samples.h"
#include "session/SessionFakes.h"

#include "core/Localization.h"
#include "core/Settings.h"
#include "design/theme/DesignServices.h"
#include "pages/voicetests/GuidedPlaces.h"
#include "pages/voicetests/VoiceTestDesk.h"
#include "pageshared/InterfaceFormats.h"
#include "pageshared/Permissions.h"
#include "pageshared/ViewServices.h"
#include "platform/accessibility/FakeAccessibilityPermission.h"
#include "platform/audio/FakeTakePlayer.h"
#include "platform/audioinputs/FakeAudioInputs.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/folders/FolderOpener.h"
#include "platform/recording/WavRecording.h"
#include "platform/systemprefs/FakeSystemPrefs.h"
#include "session/TestStoreAdapter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace olvarin;

namespace {

using olvarin::bench::Samples;

QString writeAudio(const QString& path)
{
    const QByteArray wav = wavHeader(8) + QByteArray(8, '\x11');
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(wav) != wav.size())
        qFatal("cannot write the take's audio");
    return path;
}

// A Burmese and English transcript of the given length.
QString transcript(int length, quint32 seed)
{
    static const QStringList words = {"မင်္ဂလာပါ", "ဒီနေ့", "meeting", "ကို", "3", "pm", "ပြောင်းမယ်", "နော်"};
    QRandomGenerator random(seed);
    QString text;
    while (text.size() < length)
        text += words[random.bounded(int(words.size()))] + QLatin1Char(' ');
    return text.left(length);
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QString folder(const char* name)
{
    const QString path = QDir::tempPath() + QLatin1Char('/') + QLatin1String(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// The session controller over a real store, and the services the page's
// views look up, as the window installs them.
struct PageRig {
    explicit PageRig(const char* name)
        : base(folder(name)), audio(writeAudio(base + QStringLiteral("/take.wav"))),
          session(true, {}, [this](test::SessionRig& rig) {
              auto made = std::make_unique<TestRecordings>(rig.clock, players,
                                                           base + QStringLiteral("/TestRecordings"));
              store = made.get();
              rig.testStore = std::make_unique<TestRecordingsAdapter>(std::move(made));
          })
    {
        Localization::setShared(&localization);
    }
    ~PageRig() { Localization::setShared(nullptr); }

    // The page's document in the given mode, compiled with the views it uses.
    std::unique_ptr<QQmlComponent> compile(QQmlEngine& engine, bool guided)
    {
        design::DesignServices::handTo(engine, {.clock = &session.clock, .systemPrefs = &prefs});
        ViewServices::handTo(engine, {.formats = &formats, .permissions = &permissions, .voiceTests = &desk});
        auto component = std::make_unique<QQmlComponent>(&engine);
        component->setData(
            QStringLiteral("import QtQuick\nimport Olvarin.VoiceTestsPage\n"
                           "TestRecordingsView { required property var session; required property "
                           "var store; model: session; tests: store; guided: %1; formatting: false }\n")
                .arg(guided ? "true" : "false")
                .toUtf8(),
            QUrl(QStringLiteral("qrc:/bench/Page.qml")));
        return component;
    }

    // The page filling the window, drawn once.
    std::unique_ptr<QObject> show(QQmlComponent& component, QQuickWindow& window)
    {
        std::unique_ptr<QObject> page(component.createWithInitialProperties(
            {{QStringLiteral("session"), QVariant::fromValue<QObject*>(session.dictation.get())},
             {QStringLiteral("store"), QVariant::fromValue<QObject*>(store)}}));
        auto* item = qobject_cast<QQuickItem*>(page.get());
        if (!item)
            return nullptr;
        item->setParentItem(window.contentItem());
        item->setSize(window.size());
        window.show();
        const QImage frame = window.grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
        return page;
    }

    QString base;
    QString audio;
    FakeTakePlayerFactory players;
    TestRecordings* store = nullptr;
    test::SessionRig session;
    Settings settings{folder("page-settings") + QStringLiteral("/settings.json")};
    Localization localization{settings, {QStringLiteral("en-US")}};
    FakeSystemPrefs prefs;
    pages::InterfaceFormats formats{localization, session.clock, QStringLiteral("en_US")};
    FakeAudioInputs inputs;
    FakeAccessibilityPermission accessibility;
    pages::Permissions permissions{inputs, accessibility};
    FakeClipboard clipboard;
    FakeFolderOpener folders;
    GuidedPlaces places{settings};
    VoiceTestDesk desk{clipboard, folders, session.clock, places};
};

QQuickItem* findNamed(QQuickItem* root, const QString& name)
{
    for (QQuickItem* each : root->childItems()) {
        if (each->objectName() == name)
            return each;
        if (QQuickItem* found = findNamed(each, name))
            return found;
    }
    return nullptr;
}

int countNamed(QQuickItem* root, const QString& name)
{
    int count = 0;
    for (QQuickItem* each : root->childItems())
        count += each->objectName() == name && each->isVisible() ? 1 : countNamed(each, name);
    return count;
}

void CompareFirstRender40Takes(benchmark::State& state)
{
    PageRig rig("compare-render");
    for (int take = 0; take < 40; ++take) {
        const std::optional<QUuid> id =
            rig.store->save(rig.audio, rig.session.clock.now(), 4.2, std::nullopt);
        for (const char* model : {"Qir 0.6B Q8", "Qir 1.7B Q8"}) {
            TestResult result;
            result.model = QString::fromLatin1(model);
            result.text = transcript(2000, quint32(take * 2 + result.model.size()));
            result.seconds = 1.5;
            rig.store->addResult(*id, result);
        }
        rig.session.clock.advance(std::chrono::minutes(1));
    }

    Samples samples;
    Samples compiling;
    // The main thread's own time: what is left of the render on an idle machine.
    Samples cpu;
    int rows = 0;
    for (auto _ : state) {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow window;
        window.resize(980, 1400);
        // As the application's QML window does: rows beyond the view are
        // built over the following frames, those in view at once.
        engine.setIncubationController(window.incubationController());
        QElapsedTimer compiled;
        compiled.start();
        const std::unique_ptr<QQmlComponent> component = rig.compile(engine, false);
        compiling.add(double(compiled.nsecsElapsed()) / 1e6);
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMs();
        std::unique_ptr<QObject> page = rig.show(*component, window);
        cpu.add(threadCpuMs() - cpuBefore);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!page) {
            state.SkipWithError(component->errorString().toUtf8().constData());
            break;
        }
        rows = countNamed(qobject_cast<QQuickItem*>(page.get()), QStringLiteral("testRecordingRow"));
        state.SetIterationTime(ms / 1000);
        samples.add(ms);
        page.reset();
    }
    compiling.report(state, "compile_ms");
    cpu.report(state, "render_cpu_ms");
    state.counters["rows_drawn"] = rows;
    samples.report(state, "render_ms");
}
BENCHMARK(CompareFirstRender40Takes)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// A take with a prompt and a recognised text, for typing its reference.
struct DraftRig {
    DraftRig()
        : base(folder("draft-write")), store(clock, players, base + QStringLiteral("/TestRecordings")),
          take(*store.save(writeAudio(base + QStringLiteral("/take.wav")), clock.now(), 6.3,
                           RecordingPrompt::trainingBurmese()[0]))
    {
        store.setOriginal(take, transcript(300, 7));
    }
    QString type()
    {
        typed += QChar(char16_t(0x1000 + typed.size() % 32));
        return typed;
    }

    QString base;
    test::FakeClock clock;
    FakeTakePlayerFactory players;
    TestRecordings store;
    QUuid take;
    QString typed;
};

// What a keystroke costs the main thread: the draft kept, its write handed
// to the worker. Between keystrokes the write finishes, as it does while
// typing.
void DraftWriteOneKeystroke(benchmark::State& state)
{
    DraftRig rig;
    Samples samples;
    for (auto _ : state) {
        const QString typed = rig.type();
        QElapsedTimer timer;
        timer.start();
        rig.store.keepReferenceDraft(rig.take, typed);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        samples.add(ms);
        rig.store.flushReferenceDrafts();
        QCoreApplication::processEvents();
        if (!rig.store.unsavedReferenceDrafts().isEmpty()) {
            state.SkipWithError("the draft was not written");
            break;
        }
    }
    samples.report(state, "keystroke_ms");
}
BENCHMARK(DraftWriteOneKeystroke)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A keystroke as the user feels it: typed into the guided reference editor
// on the page, with a take for every prompt of both packs in the store, and
// everything it sets off on the main thread until it returns. Between
// keystrokes the draft's write finishes.
void DraftKeystrokeOnTheGuidedPage(benchmark::State& state)
{
    PageRig rig("draft-page");
    std::vector<RecordingPrompt> prompts = RecordingPrompt::trainingBurmese();
    prompts.insert(prompts.end(), RecordingPrompt::everydayBurmese().begin(),
                   RecordingPrompt::everydayBurmese().end());
    // The first training prompt's take is saved last: the newest, under review.
    std::reverse(prompts.begin(), prompts.end());
    for (const RecordingPrompt& prompt : prompts) {
        const std::optional<QUuid> id = rig.store->save(rig.audio, rig.session.clock.now(), 6.3, prompt);
        rig.store->setOriginal(*id, transcript(300, 7));
        rig.session.clock.advance(std::chrono::minutes(1));
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(980, 1400);
    const std::unique_ptr<QQmlComponent> component = rig.compile(engine, true);
    std::unique_ptr<QObject> page = rig.show(*component, window);
    QQuickItem* area =
        page ? findNamed(qobject_cast<QQuickItem*>(page.get()), QStringLiteral("draftArea")) : nullptr;
    if (!area) {
        state.SkipWithError(page ? "no reference editor on the page"
                                 : component->errorString().toUtf8().constData());
        return;
    }
    const QUuid take = rig.store->recordings().front().id;
    QString typed;
    Samples samples;
    for (auto _ : state) {
        typed += QChar(char16_t(0x1000 + typed.size() % 32));
        QElapsedTimer timer;
        timer.start();
        area->setProperty("text", typed);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        samples.add(ms);
        rig.store->flushReferenceDrafts();
        QCoreApplication::processEvents();
        if (rig.store->recordings().front().referenceDraft != typed ||
            rig.store->recordings().front().id != take) {
            state.SkipWithError("the keystroke did not reach the take's draft");
            break;
        }
    }
    samples.report(state, "keystroke_ms");
}
BENCHMARK(DraftKeystrokeOnTheGuidedPage)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The worker's part: the take's record rewritten through the atomic, synced
// file.
void DraftRecordWrite(benchmark::State& state)
{
    DraftRig rig;
    Samples samples;
    for (auto _ : state) {
        const QString typed = rig.type();
        QElapsedTimer timer;
        timer.start();
        const bool written = rig.store.saveReferenceDraft(rig.take, typed);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!written) {
            state.SkipWithError("the draft was not written");
            break;
        }
        state.SetIterationTime(ms / 1000);
        samples.add(ms);
    }
    samples.report(state, "write_ms");
}
BENCHMARK(DraftRecordWrite)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", data.path().toUtf8());
    qputenv("TMPDIR", data.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
