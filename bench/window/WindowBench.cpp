#include "app/Application.h"
#include "stores/TranscriptHistory.h"
#include "window/reveal/AppearanceReveal.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace olvarin;

namespace {

// One frame of the veil at the default window size: the 128-point blob, the
// even-odd clip and the snapshot drawn through it, halfway through.
void VeilFrame(benchmark::State& state)
{
    QQuickWindow view;
    view.resize(1060, 720);
    QImage snapshot(1060, 720, QImage::Format_ARGB32_Premultiplied);
    snapshot.fill(QColor(0xF6F4EF));
    window::Veil veil(snapshot, QPointF(980, 690), view.contentItem());
    QImage target(1060, 720, QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    for (auto _ : state) {
        t = t >= 1 ? 0 : t + 1.0 / 72;
        veil.setProgress(t);
        QPainter painter(&target);
        veil.paint(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(VeilFrame)->Unit(benchmark::kMillisecond);

// A page change to its first rendered frame with many history entries.
void PageSwitchToFirstFrame(benchmark::State& state)
{
    Application application(false);
    application.settings().setValue(QStringLiteral("onboardingDone"), true);
    if (!application.start()) {
        state.SkipWithError("the window did not start");
        return;
    }
    QQuickWindow* window = application.mainWindow();
    QTest::qWaitForWindowExposed(window);
    const Dictation::Page pages[] = {Dictation::Page::history, Dictation::Page::home,
                                     Dictation::Page::dictionary, Dictation::Page::settings};
    int next = 0;
    for (auto _ : state) {
        bool swapped = false;
        auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
        application.dictation().setPage(pages[next++ % 4]);
        window->update();
        QTest::qWaitFor([&] { return swapped; }, 2000);
        QObject::disconnect(connection);
    }
}
BENCHMARK(PageSwitchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
