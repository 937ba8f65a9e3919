/*
 * Measures what the Home page costs with 100,000 transcripts: the texts of one count-up step, a
 * rebuild of the heatmap after a width change, and the time from choosing the page to the window's
 * next frame. One seeded generator supplies the data. Two benchmarks write it to a file and load
 * it through TranscriptHistory, while the heatmap takes insights computed straight from memory.
 * Loading and the first computation of the insights happen before the timed loops. main must
 * redirect the data folders before the benchmarks run, since the last one writes to the default
 * history path.
 */
#include "EventLoopWaits.h"
#include "LargeHistory.h"
#include "NextFrame.h"
#include "Samples.h"

#include "app/Application.h"
#include "core/Localization.h"
#include "core/Settings.h"
#include "pageshared/InterfaceFormats.h"
#include "stores/Insights.h"
#include "stores/TranscriptHistory.h"
#include "window/home/HeatmapModel.h"
#include "window/home/HomeFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace olvarin;

namespace {

// 100,000 dictations over about two years, newest first.
const bench::LargeHistory largeHistory{
    .newest = QDateTime::currentDateTime(),
    .gapSpread = std::chrono::seconds(1200),
    .text = bench::sameText(QStringLiteral("a short transcript of some eight words here")),
    .rawTranscripts = false,
    .seed = 7,
};

// Writes largeHistory as a history file at path.
void writeLargeHistory(const QString& path)
{
    largeHistory.write(path);
}

// Computed on the first call and kept, because the benchmark library may call a benchmark function
// several times while it settles the iteration count.
const Insights& largeInsights()
{
    static const Insights insights =
        Insights::compute(largeHistory.build(), QTimeZone::systemTimeZone(), QDateTime::currentDateTime());
    return insights;
}

// The order of the members matters: settings needs the folder's path, localization needs settings,
// and formats needs localization and the clock. Destruction runs the other way, so the folder is
// removed last.
struct Texts {
    QTemporaryDir folder;
    Settings settings{folder.path() + QStringLiteral("/settings.json")};
    Localization localization{settings, {QStringLiteral("en-US")}};
    SystemClock clock;
    pages::InterfaceFormats formats{localization, clock, QStringLiteral("en_US")};
};

// The figure and tally texts of one frame of the count-up.
void CountUpFrameTexts(benchmark::State& state)
{
    Texts texts;
    writeLargeHistory(texts.folder.path() + QStringLiteral("/history.json"));
    TranscriptHistory history(texts.folder.path() + QStringLiteral("/history.json"), texts.clock);
    if (history.count() != 100'000) {
        state.SkipWithError("the history did not load");
        return;
    }
    // Called for its side effect: the history caches its insights, so the first timed step does
    // not pay for computing them.
    history.insights();
    window::home::HomeFigures figures(texts.formats);
    figures.setHistory(&history);
    double p = 0;
    for (auto _ : state) {
        // Climbs by 1/60 per iteration, starting at 1/60, and returns to 0 on the iteration after
        // it reaches 1. The progress therefore differs from the previous one each time and the
        // texts cannot simply be reused.
        p = p >= 1 ? 0 : p + 1.0 / 60;
        figures.setProgress(p);
        benchmark::DoNotOptimize(figures.figures());
        benchmark::DoNotOptimize(figures.tallies());
    }
}
BENCHMARK(CountUpFrameTexts)->Unit(benchmark::kMicrosecond);

// The heatmap's weeks, levels, labels and the list the view reads, for a
// year-wide grid.
void HeatmapModelBuild(benchmark::State& state)
{
    Texts texts;
    window::home::HeatmapModel heatmap(texts.formats, texts.clock);
    heatmap.setInsights(largeInsights());
    heatmap.setAreaHeight(300);
    double width = 2000;
    for (auto _ : state) {
        // Alternates 2001, 2000, 2001 and so on, so that each call is a real change of width and
        // not a repeat the model could ignore.
        width = width == 2000 ? 2001 : 2000;
        heatmap.setAreaWidth(width);
        benchmark::DoNotOptimize(heatmap.columns());
    }
    // Reports the grid's size beside the time, since the cost depends on how many weeks fit the
    // width.
    state.counters["weeks"] = heatmap.weeks();
}
BENCHMARK(HeatmapModelBuild)->Unit(benchmark::kMicrosecond);

// Searches depth first and returns the first match, or null if there is none. It follows the
// visual tree, because an item's QObject parent can differ from its visual one. root must not be
// null.
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Home made and drawn to its first frame, coming from the Dictionary page,
// with 100,000 transcripts whose figures the history has cached.
void HomeToFirstFrame(benchmark::State& state)
{
    // Written before the application exists, so the file is in place when its history is loaded.
    writeLargeHistory(TranscriptHistory::defaultFilePath());
    Application application(false);
    application.settings().setValue(QStringLiteral("onboardingDone"), true);
    if (!application.start()) {
        state.SkipWithError("the window did not start");
        return;
    }
    QQuickWindow* window = application.mainWindow();
    window->resize(1200, 870);
    if (!QTest::qWaitForWindowExposed(window)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    application.dictation().setPage(Dictation::Page::home);
    QQuickItem* home = nullptr;
    (void)bench::runEventsUntil(
        [&] { return (home = findItem(window->contentItem(), QStringLiteral("homeView"))); }, 3000);
    // If the view did not appear within 3 seconds, home is still null and so is history; the check
    // below then reports the failure without touching either.
    auto* history = home ? home->property("history").value<TranscriptHistory*>() : nullptr;
    // The history arrives from its file after the window shows.
    if (!history || !bench::runEventsUntil([&] { return history->count() == 100'000; }, 20000)) {
        state.SkipWithError("no Home page with the large history");
        return;
    }
    history->insights();
    bench::Samples frames;
    for (auto _ : state) {
        state.PauseTiming();
        if (!bench::nextFrame(*window,
                              [&] { application.dictation().setPage(Dictation::Page::dictionary); })) {
            state.SkipWithError("no frame after leaving Home");
            break;
        }
        // Lets the switch to the Dictionary page play out untimed, so its remaining work does not
        // fall into Home's frame.
        bench::runEventsFor(150);
        state.ResumeTiming();
        // A timer of its own gives each iteration's duration, which the benchmark's total would
        // hide. Nanoseconds become milliseconds: 16,700,000 becomes 16.7.
        QElapsedTimer shown;
        shown.start();
        if (!bench::nextFrame(*window, [&] { application.dictation().setPage(Dictation::Page::home); })) {
            state.SkipWithError("no frame after choosing Home");
            break;
        }
        frames.add(double(shown.nsecsElapsed()) / 1e6);
    }
    frames.report(state, "first_frame_ms");
}
// A fixed count keeps the run short: the library would choose one from the timed part alone, while
// each iteration also spends 150 ms untimed, 3 seconds over 20.
BENCHMARK(HomeToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is made, which picks its platform then. A value already in
    // the environment wins, so the benchmark can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application's files (the large history among them) go to a
    // folder of their own, never the user's.
    QTemporaryDir home;
    // Each variable gets a subfolder named after itself, such as XDG_DATA_HOME inside the
    // temporary folder, so the four kinds of files stay apart.
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, (home.path() + QLatin1Char('/') + QLatin1String(variable)).toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
