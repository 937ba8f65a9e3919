// Speed goal of the Dictionary page: with 2,000 words of three heard-as
// forms each, one keystroke in the search (the shown words filtered again and
// the grid's rows brought up to date) takes under 5 ms.
#include "pages/dictionary/DictionaryPage.h"

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/ReferenceDate.h"
#include "platform/spelling/FixedEnglishWords.h"
#include "stores/VersionedArchive.h"
#include "stores/WordDictionary.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

using namespace olvarin;

namespace {

class StillClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc()); }
    TimerId schedule(std::chrono::milliseconds, std::function<void()>) override { return 1; }
    void cancel(TimerId) override {}
};

const QStringList syllables = {QStringLiteral("Aung"), QStringLiteral("Kyaw"),  QStringLiteral("Thiha"),
                               QStringLiteral("Mya"),  QStringLiteral("Zaw"),   QStringLiteral("Hlaing"),
                               QStringLiteral("မင်း"),  QStringLiteral("သီဟ"),    QStringLiteral("ကျော်"),
                               QStringLiteral("Café"), QStringLiteral("Naing"), QStringLiteral("Soe")};

// A dictionary file of count words, each with three heard-as forms.
QString writeDictionary(const QString& folder, int count)
{
    std::vector<DictionaryWord> words;
    for (int i = 0; i < count; ++i) {
        const QString word = syllables[i % syllables.size()] + QLatin1Char(' ') +
                             syllables[(i / syllables.size()) % syllables.size()] + QString::number(i);
        words.push_back(
            DictionaryWord{QUuid::createUuid(),
                           word,
                           {word.toLower() + QStringLiteral("a"), word.toUpper() + QStringLiteral("e"),
                            QStringLiteral("heard ") + QString::number(i)},
                           ReferenceDate::fromDateTime(StillClock().now()),
                           i % 3 == 0});
    }
    const QString path = folder + QStringLiteral("/dictionary.json");
    writeFileAtomically(path,
                        encodeVersionedArchive(words, QStringLiteral("words"),
                                               [](const DictionaryWord& item) { return toJson(item); }));
    return path;
}

void BM_SearchKeystroke(benchmark::State& state)
{
    QTemporaryDir folder;
    StillClock clock;
    FixedEnglishWords english{QStringList{}};
    WordDictionary store(writeDictionary(folder.path(), 2000), clock, english);
    pages::DictionaryPage page;
    page.setDictionary(&store);
    page.grid()->setWidth(1048);
    // Typing "kyaw 1" and erasing it again, one keystroke per iteration.
    const QString typed = QStringLiteral("kyaw 1");
    QStringList queries;
    for (int i = 0; i <= typed.size(); ++i)
        queries << typed.left(i);
    for (int i = typed.size() - 1; i > 0; --i)
        queries << typed.left(i);
    qsizetype next = 0;
    for (auto _ : state) {
        page.setQuery(queries[next]);
        next = (next + 1) % queries.size();
        benchmark::DoNotOptimize(page.shownCount());
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
