// Scoring a long Burmese transcript against its reference, as the voice-tests
// page does for every shown result on every redraw (goal: under 2 ms for two
// texts of 2,000 scalars).
#include "voicetests/TestRecording.h"
#include "voicetests/TranscriptScore.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <random>

using namespace olvarin;

namespace {

// Real prompt sentences, one after the other, cut at the given number of
// scalars (the prompts are all in the basic plane: one unit per scalar).
QString burmeseReference(qsizetype scalars)
{
    QString text;
    while (text.size() < scalars)
        for (const RecordingPrompt& prompt : RecordingPrompt::trainingBurmese())
            text += prompt.text + QLatin1Char(' ');
    text.truncate(scalars);
    return text;
}

// A transcript that gets about one scalar in ten wrong: substitutions,
// dropped and added scalars mixed, always of the same length.
QString burmeseHypothesis(const QString& reference)
{
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> letter(0x1000, 0x1021);
    std::uniform_int_distribution<int> roll(0, 29);
    QString text;
    qsizetype dropped = 0;
    for (QChar c : reference) {
        switch (roll(random)) {
        case 0:
            text.append(QChar(letter(random)));
            break;
        case 1:
            ++dropped;
            break;
        case 2:
            text.append(c);
            text.append(QChar(letter(random)));
            --dropped;
            break;
        default:
            text.append(c);
        }
    }
    for (; dropped > 0; --dropped)
        text.append(QChar(letter(random)));
    text.truncate(reference.size());
    return text;
}

void BM_ScoreLongBurmeseTranscripts(benchmark::State& state)
{
    const QString reference = burmeseReference(qsizetype(state.range(0)));
    const QString hypothesis = burmeseHypothesis(reference);
    std::optional<TranscriptScore::Errors> score;
    for (auto _ : state) {
        score = TranscriptScore::errors(reference, hypothesis);
        benchmark::DoNotOptimize(score);
    }
    if (!score) {
        state.SkipWithError("the reference has no scalar that counts");
        return;
    }
    state.counters["edits"] = score->edits;
    state.counters["counted"] = score->count;
}
BENCHMARK(BM_ScoreLongBurmeseTranscripts)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

} // namespace

BENCHMARK_MAIN();
