// The controller's own time on the two paths the user waits for: from the
// shortcut press to a running recorder, and from the engine's answer to the
// request to paste. Every service is a fake that answers at once.
#include "session/SessionFakes.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace olvarin;
using namespace olvarin::test;

namespace {

// A recorder that costs nothing, so only the controller is measured.
class NullRecorderFactory final : public AudioRecorderFactory {
public:
    Created create(const QString&) override
    {
        return std::unique_ptr<AudioRecorder>(std::make_unique<NullRecorder>());
    }

private:
    class NullRecorder final : public AudioRecorder {
    public:
        bool record() override { return true; }
        bool prepareToRecord() override { return true; }
        void updateMeters() override {}
        double averagePower() const override { return -30; }
        double currentTime() const override { return 3.2; }
        bool inputLost() const override { return false; }
        void stop() override {}
        void deleteRecording() override {}
    };
};

// Has namespace scope because the set-up lambda in BenchRig captures nothing and still needs its
// address; it also outlives each rig.
NullRecorderFactory nullRecorders;

struct BenchRig : SessionRig {
    BenchRig() : SessionRig(true, {}, [](SessionRig& r) { r.recorderFactory = &nullRecorders; })
    {
        dictionary->words = {"Olvarin", "Mandalay", "Yangon"};
        dictionary->replacements = {{"old fairy", "Olvarin"}};
        // Contains "old fairy", the phrase the replacement list above turns into "Olvarin", and
        // the dictionary word "Mandalay", so the answer gives both lists something to match.
        engine->reply = "hello old fairy, see you in Mandalay";
    }
};

void pressToRecording(benchmark::State& state)
{
    BenchRig rig;
    for (auto _ : state) {
        rig.dictation->toggle();
        if (rig.dictation->phase() != Dictation::Phase::listening)
            state.SkipWithError("the recording did not start");
        // Undoing the start is untimed. cancel() ends the recording so that the next toggle()
        // starts one again, and the fakes' lists are emptied so they do not grow with the
        // iteration count.
        state.PauseTiming();
        rig.dictation->cancel();
        rig.background.held.clear();
        rig.targets.captures.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(pressToRecording)->Unit(benchmark::kMicrosecond);

void answerToPasteRequest(benchmark::State& state)
{
    BenchRig rig;
    // Both fakes keep their calls pending, which lets the timed part begin exactly at the engine's
    // answer and end at the paste request, before any delivery result.
    rig.engine->holdTranscriptions = true;
    rig.targets.field->holdInsert = true;
    for (auto _ : state) {
        state.PauseTiming();
        rig.dictation->toggle();
        rig.dictation->stop();
        auto answer = rig.engine->transcriptions.back().answer;
        // The inserted list is not cleared between iterations, so the check compares with this
        // count: 0 must become 1 in the first iteration, 1 must become 2 in the second.
        const qsizetype pastes = rig.targets.field->inserted.size();
        state.ResumeTiming();
        // The only timed call. The check right after it runs no event loop, so the paste request
        // must have been made by the time resolve() returns.
        answer.resolve(rig.engine->reply);
        state.PauseTiming();
        if (rig.targets.field->inserted.size() != pastes + 1)
            state.SkipWithError("no paste was requested");
        rig.dictation->cancel();
        // The held insertion is answered before its entry is cleared below, so no paste is left
        // pending when the next iteration starts.
        rig.targets.field->insertions.back().resolve(DeliveryOutcome::inserted);
        rig.engine->transcriptions.clear();
        rig.targets.field->insertions.clear();
        rig.targets.captures.clear();
        rig.background.held.clear();
        rig.formatter->answers.clear();
        rig.history->entries.clear();
        rig.improvement->captures.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(answerToPasteRequest)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
