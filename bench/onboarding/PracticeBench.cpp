// Speed goal of the practice clean-up card: the word diff and each analysis
// of a two-minute dictation (two texts of 400 words) under 5 ms.
#include "onboarding/practice/analysis/CleanupAnalysis.h"

#include <QRandomGenerator>
#include <QStringList>
#include <benchmark/benchmark.h>

using namespace olvarin::onboarding;

namespace {

// A raw transcript of 400 words with fillers, and its clean-up: fillers
// gone, a few words changed, broken into lines and list items.
struct Texts {
    QString raw;
    QString final;
};

Texts twoMinutes()
{
    static const QStringList vocabulary = {
        QStringLiteral("project"),  QStringLiteral("report"),   QStringLiteral("Friday"),
        QStringLiteral("send"),     QStringLiteral("the"),      QStringLiteral("file"),
        QStringLiteral("tomorrow"), QStringLiteral("morning,"), QStringLiteral(u"ဒီ"),
        QStringLiteral(u"ကို"),       QStringLiteral(u"ပြီးအောင်"), QStringLiteral(u"လုပ်ပေးပါ။"),
        QStringLiteral("eggs"),     QStringLiteral("milk"),     QStringLiteral("bread"),
        QStringLiteral("apples."),
    };
    QRandomGenerator random(42);
    QStringList raw;
    QStringList final;
    while (raw.size() < 400) {
        const QString word = vocabulary[random.bounded(vocabulary.size())];
        if (random.bounded(10) == 0)
            raw.append(QStringLiteral("um,"));
        raw.append(word);
        if (random.bounded(12) == 0)
            final.append(QStringLiteral("\n- ") + word);
        else if (random.bounded(20) != 0)
            final.append(word);
    }
    return {raw.join(u' '), final.join(u' ')};
}

void diff(benchmark::State& state)
{
    const Texts texts = twoMinutes();
    for (auto _ : state)
        benchmark::DoNotOptimize(RawSpeech::diff(texts.raw, texts.final));
}
BENCHMARK(diff)->Unit(benchmark::kMillisecond);

void analysis(benchmark::State& state)
{
    const Texts texts = twoMinutes();
    const Practice practice = Practice(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Cleanup::analysis(practice, texts.raw, texts.final));
}
BENCHMARK(analysis)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
