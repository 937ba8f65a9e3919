// Speed and memory goals of the main window: a start of the application to
// the main window's first frame within 500 ms and its idle resident memory
// within 120 MB, with an empty history and with 100,000 entries, and in the
// tray once its history rested within 80 MB (76.3 MiB) with 100,000; a page
// change to its first frame within 100 ms with 100,000 entries; a search
// keystroke and the appearance reveal without a frame or main-thread stall
// over 16 ms with 20,000 and 100,000 entries; a new dictation arriving with
// History shown, with and without a search, without a main-thread stall
// over 8 ms with 100,000 entries; one frame of the appearance reveal's veil
// within 8 ms at the window's ideal size.
//
// The program keeps its own application data: it points the user's folders
// at a temporary one before anything reads them. Offscreen (the default)
// the views draw with Qt Quick's software renderer; the rows with argument
// opengl 1 need a display (run the program inside tests/support/with-desktop,
// where OpenGL is Mesa's llvmpipe) and are skipped without one. With
// --opengl on the command line, the rows measured in this process draw with
// OpenGL on the display too, each labelled with its renderer and render
// loop.
#include "EventLoopWaits.h"
#include "LargeHistory.h"
#include "NextFrame.h"
#include "Resident.h"
#include "Samples.h"

#include "app/Application.h"
#include "app/HistoryRest.h"
#include "core/Uuid.h"
#include "stores/TranscriptEntry.h"
#include "stores/TranscriptHistory.h"
#include "window/history/HistoryPage.h"
#include "window/reveal/AppearanceReveal.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

using namespace olvarin;

namespace {

using olvarin::bench::nextFrame;
using olvarin::bench::residentKilobytes;
using olvarin::bench::Samples;

qint64 monotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A history file of the given number of dictations a few minutes apart,
// newest first, in English with some Burmese words, each with its raw
// transcript (the text itself when rawSameAsText, as without polishing),
// where the application reads it.
void writeHistory(int entries, bool rawSameAsText = false)
{
    bench::LargeHistory{.entries = entries, .rawSameAsText = rawSameAsText}.write(
        TranscriptHistory::defaultFilePath());
}

// The application as the user meets it once set up: onboarding finished,
// the main window showing its content.
bool startWithWindow(Application& application)
{
    application.settings().setValue(QStringLiteral("onboardingDone"), true);
    return application.start() && application.mainWindow();
}

// The pixels of the window's painted items (their pictures, one copy each),
// by type.
struct PaintedPixels {
    qint64 bytes = 0;
    std::map<QByteArray, qint64> byType;
};

PaintedPixels paintedPixels(QQuickWindow& window)
{
    PaintedPixels found;
    const qreal scale = window.effectiveDevicePixelRatio();
    std::vector<QQuickItem*> items{window.contentItem()};
    while (!items.empty()) {
        QQuickItem* item = items.back();
        items.pop_back();
        for (QQuickItem* child : item->childItems())
            items.push_back(child);
        if (!qobject_cast<QQuickPaintedItem*>(item) || !item->isVisible())
            continue;
        const qint64 bytes =
            qint64(std::ceil(item->width() * scale)) * qint64(std::ceil(item->height() * scale)) * 4;
        found.bytes += bytes;
        found.byType[item->metaObject()->className()] += bytes;
    }
    return found;
}

// The child's side of WindowStart: starts the application, reports the
// moment of the main window's first frame, waits for the history, idles 3
// seconds and reports its resident memory, then closes the window, idles 3
// seconds more and reports it again, and once more when the history has
// rested a second; then opens the window on History again and reports how
// long its entries took to arrive there.
int runWindowStart(int argc, char** argv)
{
    // The moments the start passes, for the share of each step.
    auto stamp = [](const char* step) {
        std::printf("STEP %s %lld %f\n", step, static_cast<long long>(monotonicNanoseconds()),
                    bench::threadCpuMs());
    };
    stamp("process");
    QApplication app(argc, argv);
    stamp("toolkit");
    Application application(false);
    stamp("services");
    if (!startWithWindow(application))
        return 1;
    stamp("window");
    QQuickWindow& window = *application.mainWindow();
    if (!nextFrame(window, [] {}))
        return 2;
    const qint64 firstFrame = monotonicNanoseconds();
    stamp("frame");
    // The main thread's own time up to the first frame.
    const double mainCpu = bench::threadCpuMs();
    // Idle: the history read in the background has arrived, then 3 seconds.
    if (!bench::runEventsUntil([&] { return !application.history().loading(); }, 30000))
        return 3;
    bench::runEventsFor(3000);
    const qint64 shownKilobytes = residentKilobytes();
    const PaintedPixels painted = paintedPixels(window);
    for (const auto& [type, bytes] : painted.byType)
        std::fprintf(stderr, "painted %s %.2f MiB\n", type.constData(), double(bytes) / (1 << 20));
    const int entries = application.history().count();
    // Closed to the tray.
    window.close();
    bench::runEventsFor(3000);
    const qint64 trayKilobytes = residentKilobytes();
    TranscriptHistory& history = application.history();
    if (!bench::runEventsUntil([&] { return history.resting(); },
                               int((HistoryRest::restDelay + std::chrono::seconds(10)).count())))
        return 4;
    bench::runEventsFor(1000);
    const qint64 restKilobytes = residentKilobytes();
    // Opened again on History: until its feed holds every entry and draws.
    application.dictation().setPage(Dictation::Page::history);
    const qint64 reopened = monotonicNanoseconds();
    application.openMainWindow();
    QQuickWindow* again = application.mainWindow();
    auto* page = again ? again->findChild<HistoryPage*>(QStringLiteral("historyPage")) : nullptr;
    if (!page ||
        !bench::runEventsUntil([&] { return !history.loading() && page->feed()->count() == entries; }, 30000))
        return 5;
    if (!nextFrame(*again, [] {}))
        return 6;
    const qint64 historyShown = monotonicNanoseconds();
    std::printf("FRAME %lld\nRSS %lld\nMAINCPU %f\nPAINTED %lld\nTRAYRSS %lld\nRESTRSS %lld\nREOPEN %lld\n",
                static_cast<long long>(firstFrame), static_cast<long long>(shownKilobytes), mainCpu,
                static_cast<long long>(painted.bytes), static_cast<long long>(trayKilobytes),
                static_cast<long long>(restKilobytes), static_cast<long long>(historyShown - reopened));
    return 0;
}

QString program;

// From the start of a new process to the main window's first frame (the
// "time"), its resident memory once idle with the window shown (and the
// share of its painted items' pictures), once closed to the tray and once
// the history rested there, and the time from opening the window again on
// History to its entries shown, with
// argument 0 the number of history entries, argument 1 whether their raw
// transcripts are their texts (1) or differ (0), and argument 2 whether the
// views draw with OpenGL on the display (1) or offscreen with the software
// renderer (0).
void WindowStart(benchmark::State& state)
{
    const bool openGl = state.range(2) != 0;
    if (openGl && qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("OpenGL needs a display: run inside tests/support/with-desktop");
        return;
    }
    writeHistory(int(state.range(0)), state.range(1) != 0);
    Samples frames;
    Samples memory;
    Samples mainCpu;
    Samples trayMemory;
    Samples restMemory;
    Samples reopenToHistory;
    Samples paintedMemory;
    // Each step's time since the one before.
    std::map<std::string, Samples> steps;
    std::map<std::string, Samples> stepsCpu;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Offscreen, Qt still draws with OpenGL where a display is at hand.
        if (openGl) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        }
        child.setProcessEnvironment(environment);
        const qint64 started = monotonicNanoseconds();
        child.start(program, {QStringLiteral("--window-start")});
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            std::fprintf(stderr, "%s\n", child.readAllStandardError().constData());
            state.SkipWithError("the main window did not show");
            break;
        }
        qint64 frame = 0;
        qint64 previousStep = started;
        double previousCpu = 0;
        qint64 resident = 0;
        qint64 tray = 0;
        qint64 painted = 0;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("STEP ")) {
                const QList<QByteArray> parts = line.split(' ');
                const qint64 at = parts.value(2).toLongLong();
                const double cpu = parts.value(3).toDouble();
                steps[parts.value(1).toStdString()].add(double(at - previousStep) / 1e6);
                stepsCpu[parts.value(1).toStdString()].add(cpu - previousCpu);
                previousStep = at;
                previousCpu = cpu;
            }
            if (line.startsWith("FRAME "))
                frame = line.mid(6).toLongLong();
            if (line.startsWith("RSS "))
                resident = line.mid(4).toLongLong();
            if (line.startsWith("MAINCPU "))
                mainCpu.add(line.mid(8).toDouble());
            if (line.startsWith("TRAYRSS "))
                tray = line.mid(8).toLongLong();
            if (line.startsWith("PAINTED "))
                painted = line.mid(8).toLongLong();
            if (line.startsWith("RESTRSS "))
                restMemory.add(double(line.mid(8).toLongLong()) / 1024);
            if (line.startsWith("REOPEN "))
                reopenToHistory.add(double(line.mid(7).toLongLong()) / 1e6);
        }
        state.SetIterationTime(double(frame - started) / 1e9);
        frames.add(double(frame - started) / 1e6);
        memory.add(double(resident) / 1024);
        trayMemory.add(double(tray) / 1024);
        paintedMemory.add(double(painted) / (1 << 20));
    }
    frames.report(state, "first_frame_ms");
    mainCpu.report(state, "first_frame_main_cpu_ms");
    for (auto& [step, times] : steps)
        times.report(state, "to_" + step + "_ms");
    for (auto& [step, times] : stepsCpu)
        times.report(state, "to_" + step + "_main_cpu_ms");
    memory.report(state, "idle_rss_MiB");
    paintedMemory.report(state, "painted_items_MiB");
    trayMemory.report(state, "tray_rss_MiB");
    restMemory.report(state, "tray_rested_rss_MiB");
    reopenToHistory.report(state, "reopen_to_history_ms");
}
BENCHMARK(WindowStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ArgNames({"entries", "raw_is_text", "opengl"})
    ->Args({0, 0, 0})
    ->Args({100'000, 0, 0})
    ->Args({100'000, 1, 0})
    ->Args({0, 0, 1})
    ->Args({100'000, 0, 1});

// A page change to its first frame, through every page in turn, with
// argument 0 the number of history entries.
void PageSwitchToFirstFrame(benchmark::State& state)
{
    writeHistory(int(state.range(0)));
    Application application(false);
    if (!startWithWindow(application)) {
        state.SkipWithError("the window did not start");
        return;
    }
    QQuickWindow& window = *application.mainWindow();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    // The history arrives from its file after the window shows.
    if (!bench::runEventsUntil([&] { return application.history().count() == state.range(0); }, 20000)) {
        state.SkipWithError("the history did not load");
        return;
    }
    const Dictation::Page pages[] = {Dictation::Page::history, Dictation::Page::home,
                                     Dictation::Page::dictionary, Dictation::Page::settings};
    int next = 0;
    for (auto _ : state) {
        if (!nextFrame(window, [&] { application.dictation().setPage(pages[next++ % 4]); })) {
            state.SkipWithError("no frame after the page change");
            break;
        }
        // The arrival animation of the page runs outside the measured time.
        state.PauseTiming();
        bench::runEventsFor(500);
        state.ResumeTiming();
    }
}
BENCHMARK(PageSwitchToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->ArgName("entries")
    ->Arg(0)
    ->Arg(100'000);

// The application with its window shown and the history of argument 0
// entries read, on the given page.
struct ShownWindow {
    Application application{false};
    QQuickWindow* window = nullptr;

    bool open(benchmark::State& state, Dictation::Page page)
    {
        writeHistory(int(state.range(0)));
        if (!startWithWindow(application)) {
            state.SkipWithError("the window did not start");
            return false;
        }
        window = application.mainWindow();
        if (!QTest::qWaitForWindowExposed(window)) {
            state.SkipWithError("the window was never shown");
            return false;
        }
        application.dictation().setPage(page);
        if (!bench::runEventsUntil([&] { return application.history().count() == state.range(0); }, 20000)) {
            state.SkipWithError("the history did not load");
            return false;
        }
        // The page's arrival and the search forms folded in the background.
        bench::runEventsFor(1500);
        state.SetLabel(renderer());
        return true;
    }

    // The window's renderer, and whether a thread of its own draws it.
    std::string renderer()
    {
        std::atomic<bool> threaded{false};
        const auto swapped = QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [&threaded] { threaded = QThread::currentThread() != QCoreApplication::instance()->thread(); },
            Qt::DirectConnection);
        nextFrame(*window, [] {});
        QObject::disconnect(swapped);
        const bool software = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        return std::string(software ? "software" : "opengl") +
               (threaded ? ", threaded loop" : ", basic loop");
    }

    // The History page and its feed (which says while it searches on a
    // worker), once the window shows the page.
    bool openHistory(benchmark::State& state)
    {
        if (!open(state, Dictation::Page::history))
            return false;
        historyPage = window->findChild<QObject*>(QStringLiteral("historyPage"));
        feed = historyPage ? historyPage->property("feed").value<QObject*>() : nullptr;
        if (!feed)
            state.SkipWithError("no History page");
        return feed;
    }

    QObject* historyPage = nullptr;
    QObject* feed = nullptr;
};

// A letter typed into the History page's search, and erased, to the frame
// that shows the feed of the new search: wall time, the main thread's own
// time over it, and its longest stall (the longest the main thread went
// without turning its event loop).
void SearchKeystrokeToFrame(benchmark::State& state)
{
    ShownWindow shown;
    if (!shown.openHistory(state))
        return;
    QObject* page = shown.historyPage;
    QObject* feed = shown.feed;
    const QString queries[] = {
        QStringLiteral("t"),   QStringLiteral("th"), QStringLiteral("thi"), QStringLiteral("thih"),
        QStringLiteral("thi"), QStringLiteral("th"), QStringLiteral("t"),   QString()};
    int next = 0;
    bench::StepTimes keystrokes;
    bench::StallProbe stalls;
    for (auto _ : state) {
        keystrokes.begin();
        stalls.start();
        page->setProperty("query", queries[next++ % std::size(queries)]);
        if (!bench::runEventsUntil([&] { return !feed->property("updating").toBool(); }, 10000) ||
            !nextFrame(*shown.window, [] {})) {
            state.SkipWithError("the search did not show");
            break;
        }
        stalls.stop();
        state.SetIterationTime(keystrokes.end() / 1000);
    }
    keystrokes.report(state, "keystroke");
    stalls.report(state, "stall");
}
BENCHMARK(SearchKeystrokeToFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(24)
    ->ArgName("entries")
    ->Arg(20'000)
    ->Arg(100'000);

// A new dictation arriving with the History page shown, argument 1 whether
// a search its text matches is shown: the store's add and the session
// pointing the latest transcript at it (the rows change, the new row is
// expanded and lights up, the feed scrolls to the top without a search),
// then its first frame and the arrival's animations to their end. The add's
// main-thread time, and the longest stall from the add to the end.
void HistoryArrival(benchmark::State& state)
{
    ShownWindow shown;
    if (!shown.openHistory(state))
        return;
    QObject* page = shown.historyPage;
    QObject* feed = shown.feed;
    if (state.range(1) == 1) {
        page->setProperty("query", QStringLiteral("thiha"));
        if (!bench::runEventsUntil([&] { return !feed->property("updating").toBool(); }, 10000)) {
            state.SkipWithError("the search did not show");
            return;
        }
        bench::runEventsFor(500);
    }
    double newest = ReferenceDate::fromDateTime(QDateTime::currentDateTimeUtc()).seconds;
    bench::StepTimes adds;
    bench::StepTimes firstFrames;
    bench::StallProbe stalls;
    for (auto _ : state) {
        stalls.start();
        adds.begin();
        newest += 60;
        shown.application.history().add(TranscriptEntry{
            newUuid(), ReferenceDate{newest}, QStringLiteral("Please send the report to Thiha"), 4.0,
            QStringLiteral("please send the report to thiha"), std::nullopt});
        // What the session does once the entry is added (with no deletion
        // to undo, only this): the latest transcript is the newest entry.
        shown.application.dictation().undoDeleteHistoryEntry();
        state.SetIterationTime(adds.end() / 1000);
        firstFrames.begin();
        nextFrame(*shown.window, [] {});
        firstFrames.end();
        // The row's arrival, the scroll and the highlight's fade.
        bench::runEventsFor(2200);
        stalls.stop();
    }
    adds.report(state, "add");
    firstFrames.report(state, "first_frame");
    stalls.report(state, "stall");
}
BENCHMARK(HistoryArrival)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->ArgNames({"entries", "searching"})
    ->ArgsProduct({{100'000}, {0, 1}});

// The appearance reveal played over Home: every frame's interval while it
// runs, the longest of each reveal reported, with the main thread's own
// time over the whole reveal.
void ThemeRevealFrames(benchmark::State& state)
{
    ShownWindow shown;
    if (!shown.open(state, Dictation::Page::home))
        return;
    QQuickItem* content = shown.window->findChild<QQuickItem*>(QStringLiteral("contentView"));
    if (!content) {
        state.SkipWithError("no content view");
        return;
    }
    Samples longest;
    Samples frames;
    bench::StepTimes reveals;
    bench::StallProbe stalls;
    // The change of look with the snapshot, and the first frame after it.
    bench::StepTimes switches;
    bench::StepTimes firstFrames;
    bool dark = true;
    for (auto _ : state) {
        stalls.start();
        double last = bench::wallMs();
        double worst = 0;
        // Timed where the frame is swapped, which a threaded render loop
        // does on its own thread.
        std::mutex frameTimes;
        const auto swapped = QObject::connect(
            shown.window, &QQuickWindow::frameSwapped, shown.window,
            [&] {
                const std::lock_guard lock(frameTimes);
                const double now = bench::wallMs();
                worst = std::max(worst, now - last);
                frames.add(now - last);
                last = now;
            },
            Qt::DirectConnection);
        reveals.begin();
        switches.begin();
        QMetaObject::invokeMethod(content, "switchAppearance",
                                  Q_ARG(QVariant, dark ? QStringLiteral("dark") : QStringLiteral("light")),
                                  Q_ARG(QVariant, QPointF(980, 690)));
        switches.end();
        firstFrames.begin();
        nextFrame(*shown.window, [] {});
        firstFrames.end();
        dark = !dark;
        // To its end and a little beyond, so that the next change plays a
        // reveal of its own rather than applying under this one's veil.
        bench::runEventsFor(window::AppearanceReveal::durationMs + 400);
        reveals.end();
        stalls.stop();
        QObject::disconnect(swapped);
        const std::lock_guard lock(frameTimes);
        longest.add(worst);
        state.SetIterationTime(worst / 1000);
    }
    longest.report(state, "longest_frame_ms");
    frames.report(state, "frame_ms");
    reveals.report(state, "reveal_wall");
    switches.report(state, "switch");
    firstFrames.report(state, "first_frame");
    stalls.report(state, "stall");
}
BENCHMARK(ThemeRevealFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->ArgName("entries")
    ->Arg(20'000)
    ->Arg(100'000);

// The veil's own work in one frame at the window's ideal size: the tiles the
// hole's edge crosses cut again, over the whole reveal.
void VeilFrame(benchmark::State& state)
{
    QImage snapshot(1060, 720, QImage::Format_ARGB32_Premultiplied);
    snapshot.fill(QColor(0xF6F4EF));
    const window::VeilTiles tiles(snapshot, {QRectF(0, 0, 1060, 720), QPointF(980, 690)});
    double t = 0;
    for (auto _ : state) {
        t = t >= 1 ? 0 : t + 1.0 / 72;
        const QPainterPath hole = tiles.geometry().hole(t);
        for (const QRectF& tile : tiles.tiles()) {
            if (tiles.coverOf(tile, t) == window::VeilTiles::Cover::edge)
                benchmark::DoNotOptimize(tiles.edgeImage(tile, hole).constBits());
        }
    }
}
BENCHMARK(VeilFrame)->Unit(benchmark::kMillisecond);

// Takes --opengl out of the arguments; whether it was there.
bool takeOpenGlOption(int& argc, char** argv)
{
    char** const end = argv + argc;
    char** const kept = std::remove_if(
        argv + 1, end, [](const char* argument) { return qstrcmp(argument, "--opengl") == 0; });
    argc = int(kept - argv);
    return kept != end;
}

} // namespace

int main(int argc, char** argv)
{
    if (takeOpenGlOption(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fprintf(stderr, "--opengl needs a display: run inside tests/support/with-desktop\n");
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("QT_QUICK_BACKEND");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--window-start") == 0)
        return runWindowStart(argc, argv);

    // Every run, and every child it starts, keeps its data here.
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    QApplication app(argc, argv);
    program = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
