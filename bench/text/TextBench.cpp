// Speed goals of display line breaking: ICU's line breaks of a 2,000-character
// Burmese transcript within 1 ms, and the History page's first frame with
// 100,000 entries no more than 5 % slower with them than with Qt's own. The
// page makes its rows while hidden, so a scroll by a whole view shows what
// laying out new rows costs.
//
// The program keeps its own application data: it points the user's folders
// at a temporary one before anything reads them.
#include "EventLoopWaits.h"
#include "LargeHistory.h"
#include "NextFrame.h"
#include "Samples.h"

#include "app/Application.h"
#include "core/LineBreaks.h"
#include "stores/TranscriptHistory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <benchmark/benchmark.h>

#include <memory>

using namespace olvarin;

namespace {

using olvarin::bench::nextFrame;
using olvarin::bench::Samples;

// A dictated Burmese transcript of 2,000 characters, a few English words in it.
QString burmeseTranscript()
{
    const QString sentences[] = {
        QStringLiteral("မနက်ဖြန် ညနေ ၅ နာရီ နောက်ပိုင်း ရုံးမှာ အစည်းအဝေး ရှိပါတယ်။ "),
        QStringLiteral("အားလုံး အချိန်မီ ရောက်အောင် လာကြပါ၊ report ကို ကြိုဖတ်ထားပါ။ "),
        QStringLiteral("ကျေးဇူးတင်ပါတယ်ခင်ဗျာ၊ နောက်တစ်ခေါက် ထပ်တွေ့ကြတာပေါ့။ "),
        QStringLiteral("ဆရာမကြီးရဲ့အိမ်ကိုသွားပြီးစာအုပ်တွေယူခဲ့ပါ။ "),
    };
    QString text;
    for (int i = 0; text.size() < 2000; ++i)
        text += sentences[i % 4];
    return text.left(2000);
}

void LineBreaks2000Burmese(benchmark::State& state)
{
    const QString text = burmeseTranscript();
    Samples micros;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(text::lineBreaks(text));
        micros.add(double(timer.nsecsElapsed()) / 1000);
    }
    micros.report(state, "us");
}
BENCHMARK(LineBreaks2000Burmese)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The same transcript laid out 400 points wide, as a history row lays it
// out; argument 0 says whether display line breaking is on.
void Layout2000Burmese(benchmark::State& state)
{
    text::setDisplayLineBreaking(state.range(0) != 0);
    const QString text = burmeseTranscript();
    QFont font;
    font.setPixelSize(14);
    for (auto _ : state) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(400);
        layout.endLayout();
        benchmark::DoNotOptimize(layout.lineCount());
    }
    text::setDisplayLineBreaking(true);
}
BENCHMARK(Layout2000Burmese)->Unit(benchmark::kMicrosecond)->ArgName("icu")->Arg(0)->Arg(1);

// Starts the application with 100,000 entries (most with a Burmese word) and
// display line breaking on or off as argument 0 says, and waits until its
// window holds them; null, with the benchmark skipped, when it does not.
std::unique_ptr<Application> startWithLargeHistory(benchmark::State& state)
{
    bench::LargeHistory{.entries = 100'000}.write(TranscriptHistory::defaultFilePath());
    auto application = std::make_unique<Application>(false);
    application->settings().setValue(QStringLiteral("onboardingDone"), true);
    // Before the window is made: the rows it makes for the arriving history
    // are laid out with the breaks under test.
    text::setDisplayLineBreaking(state.range(0) != 0);
    QQuickWindow* window = application->start() ? application->mainWindow() : nullptr;
    if (!window || !QTest::qWaitForWindowExposed(window) ||
        !bench::runEventsUntil([&] { return application->history().count() == 100'000; }, 30000)) {
        state.SkipWithError("the window did not show the history");
        return nullptr;
    }
    return application;
}

// From Home to the History page's first frame with 100,000 entries; argument
// 0 says whether display line breaking is on.
void HistoryFirstFrame100k(benchmark::State& state)
{
    const std::unique_ptr<Application> started = startWithLargeHistory(state);
    if (!started)
        return;
    Application& application = *started;
    QQuickWindow& window = *application.mainWindow();
    Samples frames;
    for (auto _ : state) {
        state.PauseTiming();
        application.dictation().setPage(Dictation::Page::home);
        bench::runEventsFor(500);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!nextFrame(window, [&] { application.dictation().setPage(Dictation::Page::history); })) {
            state.SkipWithError("no frame after the page change");
            break;
        }
        frames.add(double(timer.nsecsElapsed()) / 1e6);
    }
    frames.report(state, "first_frame_ms");
    text::setDisplayLineBreaking(true);
}
BENCHMARK(HistoryFirstFrame100k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->ArgName("icu")
    ->Arg(0)
    ->Arg(1);

QQuickItem* itemNamed(QQuickItem* under, const QString& name)
{
    if (under->objectName() == name)
        return under;
    for (QQuickItem* child : under->childItems()) {
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// History shown with 100,000 entries: the frame after the list scrolls down
// by a whole view, whose rows all show texts not laid out before; argument 0
// says whether display line breaking is on.
void HistoryScrollFrame100k(benchmark::State& state)
{
    const std::unique_ptr<Application> started = startWithLargeHistory(state);
    if (!started)
        return;
    Application& application = *started;
    QQuickWindow& window = *application.mainWindow();
    application.dictation().setPage(Dictation::Page::history);
    QQuickItem* feed = nullptr;
    const bool ready = bench::runEventsUntil([&] {
        feed = itemNamed(window.contentItem(), QStringLiteral("feed"));
        return feed && feed->isVisible() && feed->height() > 0;
    });
    if (!ready) {
        state.SkipWithError("the History page did not show the history");
        return;
    }
    bench::runEventsFor(500);
    Samples frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!nextFrame(window, [&] {
                feed->setProperty("contentY", feed->property("contentY").toReal() + feed->height());
            })) {
            state.SkipWithError("no frame after the scroll");
            break;
        }
        frames.add(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        bench::runEventsFor(100);
        state.ResumeTiming();
    }
    frames.report(state, "frame_ms");
    text::setDisplayLineBreaking(true);
}
BENCHMARK(HistoryScrollFrame100k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->ArgName("icu")
    ->Arg(0)
    ->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
