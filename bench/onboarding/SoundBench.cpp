// The onboarding's sounds are synthesised in memory: each renderer's time,
// and what a step change costs the main thread with sound on once the
// plucks are rendered (goal: under 4 ms).

#include "onboarding/flow/OnboardingFlow.h"
#include "onboarding/sound/OnboardingSound.h"
#include "onboarding/sound/SoundRendering.h"

#include "core/Clock.h"
#include "core/Settings.h"
#include "platform/audio/FakeSoundVoice.h"
#include "platform/audio/SoundVoice.h"
#include "platform/desktopsettings/InterfaceSounds.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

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

// One step change on the main thread with sound on, the events it queues
// included: the flow stores the step (handed to the settings writer's
// thread) and the sound fades and plucks. Each iteration is one change, timed
// on the wall clock, so the maximum is the longest stall.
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
    bool forward = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        forward ? flow.next() : flow.back();
        QCoreApplication::processEvents();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        forward = !forward;
    }
    flow.disappeared();
}
BENCHMARK(StepChangeWithSound)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A pluck started on the default audio output, as the caller's thread
// sees it (needs a sound server).
static void PluckOnTheOutput(benchmark::State& state)
{
    AudioOutputVoiceFactory voices;
    const QByteArray pluck = sound::cachedPluck(OnboardingSound::notes[1]);
    std::vector<std::unique_ptr<SoundVoice>> playing;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto voice = voices.create(pluck);
        voice->setVolume(0.28);
        voice->setPan(0);
        voice->play();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        playing.push_back(std::move(voice));
        if (playing.size() > 8)
            playing.erase(playing.begin());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(PluckOnTheOutput)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
