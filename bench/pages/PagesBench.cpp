// Speed goals of the Dictionary page with 2,000 words of three heard-as forms
// each: one keystroke in the search (the shown words filtered again and the
// grid's rows brought up to date) takes under 5 ms; one keystroke to the
// window's next frame, the cards brought up to date and drawn, under 16 ms.
#include "pages/dictionary/DictionaryPage.h"

#include "EventLoopWaits.h"
#include "NextFrame.h"
#include "Samples.h"

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/Localization.h"
#include "core/ReferenceDate.h"
#include "core/Settings.h"
#include "design/theme/DesignServices.h"
#include "platform/spelling/FixedEnglishWords.h"
#include "platform/systemprefs/FakeSystemPrefs.h"
#include "stores/VersionedArchive.h"
#include "stores/WordDictionary.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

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
    const Result<void> written = writeFileAtomically(
        path, encodeVersionedArchive(words, QStringLiteral("words"),
                                     [](const DictionaryWord& item) { return toJson(item); }));
    if (!written)
        throw std::runtime_error("the dictionary file could not be written: " +
                                 written.error().toStdString());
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

// The Dictionary page in a window of the main window's size, typing "kyaw 1"
// and erasing it again key by key; each sample runs from the key to the
// window's next frame.
void SearchKeystrokeToFrame(benchmark::State& state)
{
    QTemporaryDir folder;
    StillClock clock;
    FixedEnglishWords english{QStringList{}};
    WordDictionary store(writeDictionary(folder.path(), 2000), clock, english);
    Settings settings(folder.path() + QStringLiteral("/settings.json"));
    Localization localization(settings, {QStringLiteral("en-GB")});
    localization.setLanguage(AppLanguage::english);
    Localization::setShared(&localization);
    FakeSystemPrefs prefs;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    design::DesignServices::handTo(engine, {.clock = &clock, .systemPrefs = &prefs});
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Olvarin.Design\nimport Olvarin.Pages\n"
        "Rectangle {\n    color: OlvarinTheme.window\n    property var store\n"
        "    DictionaryView { anchors.fill: parent; model: null; dictionary: parent.store }\n}\n",
        QUrl(QStringLiteral("qrc:/inline/Bench.qml")));
    QQuickWindow window;
    window.resize(836, 720);
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("store"), QVariant::fromValue<QObject*>(&store)}}));
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (!item) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    // The page's arrival plays out first.
    bench::runEventsFor(800);
    QObject* rules =
        item->findChild<QObject*>(QStringLiteral("dictionaryView"))->property("rules").value<QObject*>();
    const QString typed = QStringLiteral("kyaw 1");
    QStringList queries;
    for (int i = 1; i <= typed.size(); ++i)
        queries << typed.left(i);
    for (int i = typed.size() - 1; i >= 0; --i)
        queries << typed.left(i);
    // The software renderer draws on the main thread: its own time is the
    // keystroke's work and the frame's drawing, without a busy machine's waits.
    bench::StepTimes frames;
    qsizetype next = 0;
    for (auto _ : state) {
        const QString query = queries[next];
        next = (next + 1) % queries.size();
        frames.begin();
        if (!bench::nextFrame(window, [&] { rules->setProperty("query", query); })) {
            state.SkipWithError("no frame after the keystroke");
            break;
        }
        frames.end();
        // A person's pace: the cards' motion runs between keys.
        state.PauseTiming();
        bench::runEventsFor(120);
        state.ResumeTiming();
    }
    frames.report(state, "key_to_frame");
    root.reset();
    Localization::setShared(nullptr);
}
BENCHMARK(SearchKeystrokeToFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
