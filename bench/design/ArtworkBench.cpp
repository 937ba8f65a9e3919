// Icons and dither pictures are drawn on the main thread on every repaint:
// a repaint at an unchanged size must cost a cache lookup and one transform,
// and the one-off work (parsing every icon, rasterising a scene) must stay
// well under a frame.

#include "design/artwork/DitherRenderer.h"
#include "design/icons/HugeiconShape.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace olvarin;

static void ParseEveryIcon(benchmark::State& state)
{
    for (auto _ : state) {
        for (Hugeicon icon : allHugeicons())
            benchmark::DoNotOptimize(HugeiconShape::parse(hugeiconData(icon)));
    }
}
BENCHMARK(ParseEveryIcon);

static void FitCachedIcon(benchmark::State& state)
{
    HugeiconShape::designPath(Hugeicon::settings);
    for (auto _ : state)
        benchmark::DoNotOptimize(HugeiconShape::path(Hugeicon::settings, QRectF(0, 0, 18, 18)));
}
BENCHMARK(FitCachedIcon);

static void RenderHomeSceneUncached(benchmark::State& state)
{
    for (auto _ : state) {
        DitherRenderer renderer;
        benchmark::DoNotOptimize(renderer.dots(DitherScene::plain, QSizeF(600, 240), 2.5, 2));
    }
}
BENCHMARK(RenderHomeSceneUncached)->Unit(benchmark::kMillisecond);

static void RedrawHomeSceneCached(benchmark::State& state)
{
    DitherRenderer renderer;
    renderer.dots(DitherScene::plain, QSizeF(600, 240), 2.5, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.dots(DitherScene::plain, QSizeF(600, 240), 2.5, 2));
}
BENCHMARK(RedrawHomeSceneCached);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
