// The onboarding's sounds are synthesised in memory: each renderer's time,
// and what a step change costs the main thread with sound on once the
// plucks are rendered (goal: under 4 ms).

#include "onboarding/flow/OnboardingFlow.h"
#include "onboarding/sound/OnboardingSound.h"
#include "onboarding/sound/SoundRendering.h"

#include "core/Clock.h"
#include "core/Settings.h"
#include "platform/audio/FakeSoundVoice.h"
#include "platform/desktopsettings/InterfaceSounds.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace olvarin;
using namespace olvarin::onboarding;

static void RenderPluck(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sound::pluck(OnboardingSound::notes[2]));
}
BENCHMARK(RenderPluck)->Unit(benchmark::kMillisecond);

static void RenderBell(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sound::bell(OnboardingSound::bellPitches[0]));
}
BENCHMARK(RenderBell)->Unit(benchmark::kMillisecond);

static void RenderAirLoop(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sound::airLoop());
}
BENCHMARK(RenderAirLoop)->Unit(benchmark::kMillisecond);

namespace {
struct SteadyRandom final : RandomSource {
    double uniform(double low, double) override { return low; }
    int integer(int low, int) override { return low; }
};
struct IdleMeter final : StepMeter {
    void start() override {}
    void stop() override {}
};
} // namespace

// One step change on the main thread with sound on: the flow stores the
// step and the sound fades and plucks.
static void StepChangeWithSound(benchmark::State& state)
{
    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("settings.json")));
    FakeInterfaceSounds interfaceSounds;
    FakeSoundVoiceFactory voices;
    SystemClock clock;
    SteadyRandom random;
    IdleMeter meter;
    OnboardingSound sound(settings, interfaceSounds, voices, clock, random, [] { return QByteArray(); });
    sound.setEnabled(true);
    OnboardingFlow flow(settings, meter, sound, clock, [] { return true; });
    for (double note : OnboardingSound::notes)
        sound::cachedPluck(note);
    flow.appeared();
    for (auto _ : state) {
        flow.next();
        flow.back();
        QCoreApplication::processEvents();
    }
    flow.disappeared();
}
BENCHMARK(StepChangeWithSound)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
