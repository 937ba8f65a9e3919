#include "app/Application.h"
#include "core/AtomicFile.h"
#include "core/ReferenceDate.h"
#include "core/TranslationTable.h"
#include "core/Uuid.h"
#include "design/theme/OlvarinTheme.h"
#include "onboarding/practice/PracticeStep.h"
#include "platform/recording/WavRecording.h"
#include "stores/HistoryFileWriter.h"
#include "stores/TranscriptHistory.h"
#include "stores/WordDictionary.h"
#include "support/LayoutCheck.h"
#include "support/PrivateSoundServer.h"
#include "support/RenderFolder.h"
#include "support/TestEnvironment.h"
#include "system/shortcut/GlobalShortcut.h"
#include "system/shortcut/Shortcut.h"
#include "voicetests/ModelComparison.h"
#include "voicetests/RecordingFile.h"
#include "voicetests/TestRecordings.h"
#include "window/sidebar/RecorderCardModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

using Page = Dictation::Page;
using Step = int;

// A view a person sees in the main window: a page beside the sidebar and
// its recorder card, or a step of the onboarding (the practice step with
// one kind's script card or clean-up card).
struct Surface {
    const char* name;
    std::optional<Page> page;
    Step step = 0; // onboarding step when there is no page
    const char* practice = nullptr;
    bool cleanup = false;     // the practice step after its dictation
    bool guided = true;       // the Voice tests page's mode
    bool functionKey = false; // Fn as the dictation shortcut
    // The speech engine ready (the passive application never starts one):
    // the recorder card then shows its key cap beside its status.
    bool engineReady = false;
};

const Surface surfaces[] = {
    {"home", Page::home},
    {"homeWithFn", Page::home, 0, nullptr, false, true, true, true},
    {"history", Page::history},
    {"dictionary", Page::dictionary},
    {"settings", Page::settings},
    {"voiceTestsGuided", Page::tests},
    {"voiceTestsTakes", Page::tests, 0, nullptr, false, false},
    {"welcome", std::nullopt, 0},
    {"permissions", std::nullopt, 1},
    {"microphone", std::nullopt, 2},
    {"key", std::nullopt, 3},
    {"keyWithFn", std::nullopt, 3, nullptr, false, true, true},
    {"practiceMessage", std::nullopt, 4, "message"},
    {"practiceWork", std::nullopt, 4, "work"},
    {"practiceEmail", std::nullopt, 4, "email"},
    {"practiceList", std::nullopt, 4, "list"},
    {"cleanupMessage", std::nullopt, 4, "message", true},
    {"cleanupWork", std::nullopt, 4, "work", true},
    {"cleanupEmail", std::nullopt, 4, "email", true},
    {"cleanupList", std::nullopt, 4, "list", true},
    {"improve", std::nullopt, 5},
    {"finish", std::nullopt, 6},
};

// Transcripts as people dictate them, short and very long, in Burmese,
// English and both.
const QString shortTexts[] = {
    QStringLiteral("Hello there"),
    QStringLiteral("မင်္ဂလာပါ"),
    QStringLiteral("ညနေ ၅ နာရီ meeting"),
};

QString longText(int n)
{
    const QString burmese = QStringLiteral("မနက်ဖြန် ညနေ ၅ နာရီ နောက်ပိုင်း ရုံးမှာ အစည်းအဝေး ရှိပါတယ်၊ "
                                           "အားလုံး အချိန်မီ ရောက်အောင် လာကြပါ။ ");
    const QString english =
        QStringLiteral("Please bring the quarterly report and the slides for the Mandalay "
                       "office, we will go through every figure together. ");
    QString text;
    for (int i = 0; i < 6; ++i)
        text += (i + n) % 2 ? burmese : english;
    return text;
}

// What the practice dictation of each kind hands the clean-up card.
struct PracticeTakeText {
    const char* practice;
    QString original;
    QString delivered;
};
const PracticeTakeText practiceTakes[] = {
    {"message", QStringLiteral("Um, I’m late. Actually, at seven."), QStringLiteral("I’m late, at seven.")},
    {"work", {}, QStringLiteral("ဒီ project report ကို Friday မတိုင်ခင် ပြီးအောင် လုပ်ပေးပါ")},
    {"email", QStringLiteral("hi ersa thanks for today best pem"),
     QStringLiteral("Hi Ersa,\nThanks for today.\nBest,\nPem")},
    {"list", QStringLiteral("eggs milk bread"), QStringLiteral("- Eggs\n- Milk\n- Bread")},
};

struct Case {
    Surface surface;
    bool longData;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.surface.name << (c.longData ? ", long data" : ", short data");
}

class ViewLayout : public ::testing::TestWithParam<Case> {
protected:
    ViewLayout()
    {
        const Surface& surface = GetParam().surface;
        QFile::remove(TranscriptHistory::defaultFilePath());
        QFile::remove(WordDictionary::defaultFilePath());
        QDir(TestRecordings::defaultDirectory()).removeRecursively();
        writeTakes(GetParam().longData);
        if (surface.page == Page::history)
            writeHistory(GetParam().longData);
        else if (surface.page == Page::home && GetParam().longData)
            writeDailyHistory(1100);
        application.settings().setValue(QStringLiteral("onboardingDone"), surface.page.has_value());
        application.settings().setValue(QStringLiteral("onboardingStep"), surface.step);
        if (surface.functionKey) {
            application.settings().setValue(GlobalShortcut::settingsKey(),
                                            QString::fromUtf8(Shortcut::functionKey().toJson()));
        } else {
            application.settings().remove(GlobalShortcut::settingsKey());
        }
        started = application.start();
    }
    ~ViewLayout() override { application.localization().setLanguage(AppLanguage::english); }

    QQuickWindow& window() { return *application.mainWindow(); }

    // Saved voice-test takes: their texts, reference and both models'
    // transcripts, raw and cleaned up, short or very long.
    static void writeTakes(bool longData)
    {
        for (int i = 0; i < 3; ++i) {
            TestRecording take;
            take.id = newUuid();
            take.createdAt = ReferenceDate::fromDateTime(QDateTime::currentDateTime().addDays(-i));
            take.duration = longData ? 95 : 3;
            take.originalTranscript = longData ? longText(i) : shortTexts[i];
            take.reference = longData ? longText(i + 1) : shortTexts[(i + 1) % 3];
            take.prompt = RecordingPrompt::everydayBurmese()[size_t(i)];
            // The page shows the results of the models it compares.
            for (const ModelComparison::Model& model : ModelComparison::models()) {
                TestResult result;
                result.model = model.label;
                result.text = longData ? longText(i + 2) : shortTexts[(i + 2) % 3];
                result.seconds = 1.4;
                result.createdAt = take.createdAt;
                take.results.push_back(result);
                FormattingTestResult formatted;
                formatted.runID = newUuid();
                formatted.raw = result;
                formatted.text = longData ? longText(i + 3) : shortTexts[(i + 1) % 3];
                formatted.formattingSeconds = 0.8;
                formatted.createdAt = take.createdAt;
                if (!take.formattingResults)
                    take.formattingResults.emplace();
                take.formattingResults->push_back(formatted);
            }
            const QString folder = TestRecordings::defaultDirectory() + QLatin1Char('/') + uuidText(take.id);
            QDir().mkpath(folder);
            QFile audio(folder + QStringLiteral("/audio.wav"));
            ASSERT_TRUE(audio.open(QIODevice::WriteOnly));
            audio.write(wavHeader(0));
            QFile record(folder + QStringLiteral("/recording.json"));
            ASSERT_TRUE(record.open(QIODevice::WriteOnly));
            record.write(recordingFile::encode(take));
        }
    }

    // The history a person meets on History: a few hundred dictations
    // over months, short or very long, read from its file at start.
    static void writeHistory(bool longData)
    {
        std::vector<TranscriptEntry> entries;
        const QDateTime newest = QDateTime::currentDateTime().addDays(-3);
        for (int i = 0; i < 300; ++i) {
            entries.emplace_back(QUuid::createUuid(),
                                 ReferenceDate::fromDateTime(newest.addSecs(-qint64(i) * 7 * 3600)),
                                 longData ? longText(i) : shortTexts[i % 3], longData ? 95 : 4);
        }
        writeHistoryFile(entries);
    }

    // Years of daily use: a dictation on each of the last `days` days, so
    // Home's tallies show four-digit counts.
    static void writeDailyHistory(int days)
    {
        std::vector<TranscriptEntry> entries;
        const QDateTime today = QDateTime::currentDateTime();
        for (int i = 0; i < days; ++i) {
            entries.emplace_back(QUuid::createUuid(),
                                 ReferenceDate::fromDateTime(today.addDays(-i).addSecs(-60)), longText(i),
                                 95);
        }
        writeHistoryFile(entries);
    }

    static void writeHistoryFile(const std::vector<TranscriptEntry>& entries)
    {
        const QString path = TranscriptHistory::defaultFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(writeFileAtomically(path, encodeHistoryFile(entries)));
    }

    // Three entries that arrive after start, while the history file may
    // still be read, and the dictionary's words.
    void fill(bool longData)
    {
        for (int i = 0; i < 3; ++i) {
            application.history().add(TranscriptEntry(
                QUuid::createUuid(),
                ReferenceDate::fromDateTime(QDateTime::currentDateTime().addDays(-i).addSecs(-90)),
                longData ? longText(i) : shortTexts[i % 3], longData ? 95 : 4));
        }
        if (longData) {
            application.dictionary().add(QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis"),
                                         QStringLiteral("new mono ultra microscopic"));
            application.dictionary().add(QStringLiteral("ပြည်ထောင်စုသမ္မတမြန်မာနိုင်ငံတော်"));
            application.dictionary().add(QStringLiteral("Supercalifragilisticexpialidocious-Mandalay"),
                                         QStringLiteral("ပြည်ထောင်စုသမ္မတမြန်မာနိုင်ငံတော် အစိုးရ"));
        } else {
            application.dictionary().add(QStringLiteral("Mandalay"), QStringLiteral("Mandale"));
            application.dictionary().add(QStringLiteral("မင်္ဂလာပါ"));
        }
    }

    QQuickItem* findItem(QQuickItem* under, const QString& name)
    {
        if (under->objectName() == name)
            return under;
        for (QQuickItem* child : under->childItems()) {
            if (QQuickItem* found = findItem(child, name))
                return found;
        }
        return nullptr;
    }

    onboarding::PracticeStep* practiceStep()
    {
        QQuickItem* step = findItem(window().contentItem(), QStringLiteral("tryStep"));
        return step ? step->property("step").value<onboarding::PracticeStep*>() : nullptr;
    }

    // The practice dictation's entry becomes the newest one the session
    // knows, as when a practice take is delivered.
    void deliverPracticeTake(const PracticeTakeText& take)
    {
        const TranscriptEntry entry(
            QUuid::createUuid(), ReferenceDate::fromDateTime(QDateTime::currentDateTime()), take.delivered,
            std::nullopt, take.original.isEmpty() ? std::nullopt : std::optional<QString>(take.original));
        application.history().add(entry);
        application.history().deleteEntry(entry.id());
        application.dictation().undoDeleteHistoryEntry();
    }

    void show(const Surface& surface)
    {
        if (surface.page) {
            application.dictation().setPage(*surface.page);
            if (!surface.guided) {
                settle();
                QQuickItem* tests = nullptr;
                ASSERT_TRUE(QTest::qWaitFor([&] {
                    tests = findItem(window().contentItem(), QStringLiteral("testRecordingsView"));
                    return tests != nullptr;
                }));
                tests->setProperty("guided", false);
            }
            return;
        }
        if (!surface.practice)
            return;
        settle();
        onboarding::PracticeStep* step = practiceStep();
        ASSERT_TRUE(step);
        step->chooseText(QString::fromLatin1(surface.practice));
        if (surface.cleanup) {
            for (const PracticeTakeText& take : practiceTakes) {
                if (qstrcmp(take.practice, surface.practice) == 0)
                    deliverPracticeTake(take);
            }
            ASSERT_TRUE(step->hasResult());
        }
    }

    // The recorder card as it is with a ready engine, until a source of its
    // state changes.
    void showReadyEngine()
    {
        QQuickItem* sidebar = findItem(window().contentItem(), QStringLiteral("sidebar"));
        auto* recorder = sidebar ? sidebar->findChild<window::RecorderCardModel*>() : nullptr;
        ASSERT_TRUE(recorder);
        window::RecorderInputs inputs = recorder->inputs();
        inputs.engine = LocalEngine::Status::ready;
        recorder->show(inputs);
    }

    // A step taller than the window, scrolled to its end: what lies below
    // the edge (the script card, the buttons) reads right too.
    void checkScrolledToTheEnd(const QString& name, const LayoutRules& rules)
    {
        QQuickItem* scroller = findItem(window().contentItem(), QStringLiteral("stepScroller"));
        if (!scroller || !scroller->isVisible())
            return;
        const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
        if (end < 1)
            return;
        scroller->setProperty("contentY", end);
        settle();
        render(name + QStringLiteral("-end"));
        const QStringList problems = layoutProblems(window().contentItem(), rules);
        EXPECT_TRUE(problems.isEmpty()) << name.toStdString() << ", scrolled to the end:\n  "
                                        << problems.join(QStringLiteral("\n  ")).toStdString();
        scroller->setProperty("contentY", 0);
        settle();
    }

    // The chosen appearance; the onboarding has no picker and follows the
    // desktop's scheme, so it is shown dark as on a dark desktop.
    void showAppearance(const QString& appearance)
    {
        application.settings().setValue(QStringLiteral("appearance"), appearance);
        if (GetParam().surface.page)
            return;
        auto* theme = qmlEngine(&window())->singletonInstance<design::OlvarinTheme*>(
            qmlTypeId("Olvarin.Design", 1, 0, "OlvarinTheme"));
        ASSERT_TRUE(theme);
        theme->setColorScheme(appearance == QLatin1String("dark") ? design::OlvarinTheme::ColorScheme::Dark
                                                                  : design::OlvarinTheme::ColorScheme::Light);
    }

    // Until the cards' swaps have finished, the texts stop moving (page
    // arrivals, retranslation) and the segmented controls' thumbs have
    // glided under their new choice, so the pictures show them at rest. A
    // loaded machine can leave a swap's frames still for a while, so the
    // swaps are waited for by their own account, not by the texts alone.
    void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !anySwapRunning(window().contentItem()); }, 10000))
            << "a card swap never finished";
        EXPECT_TRUE(waitUntilTextsStill(window().contentItem())) << "the texts never came to rest";
        std::vector<QQuickItem*> thumbs;
        collectNamed(window().contentItem(), QStringLiteral("segmentedThumb"), thumbs);
        const auto places = [&] {
            std::vector<QRectF> boxes;
            for (QQuickItem* thumb : thumbs)
                boxes.push_back(thumb->mapRectToScene(thumb->boundingRect()));
            return boxes;
        };
        std::vector<QRectF> last = places();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // That a thumb does not move shows only over time.
                QTest::qWait(50);
                const std::vector<QRectF> now = places();
                return std::exchange(last, now) == now;
            },
            2000))
            << "a segmented control's thumb never came to rest";
    }

    static bool anySwapRunning(QQuickItem* under)
    {
        if (QString::fromLatin1(under->metaObject()->className()).startsWith(QLatin1String("BlurReplace")) &&
            under->property("running").toBool())
            return true;
        const QList<QQuickItem*> children = under->childItems();
        return std::any_of(children.begin(), children.end(),
                           [](QQuickItem* child) { return anySwapRunning(child); });
    }

    void collectNamed(QQuickItem* under, const QString& name, std::vector<QQuickItem*>& found)
    {
        if (under->objectName() == name && under->isVisible())
            found.push_back(under);
        for (QQuickItem* child : under->childItems())
            collectNamed(child, name, found);
    }

    void render(const QString& name) { saveRender(window().grabWindow(), name); }

    PrivateSoundServer soundServer;
    Application application{false};
    bool started = false;
};

// Texts that may end in an ellipsis: previews of user data and single-line
// names that the full text follows elsewhere.
// The Latin-script words the Burmese interface keeps: those its own table
// keeps in its values (the product's name, "app", "Ctrl", "Accessibility").
QSet<QString> latinWordsOfTheBurmeseTable()
{
    QFile file(QString::fromLatin1(burmeseTableResource));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> words;
    for (const TranslationPair& pair : readTranslationPairs(file.readAll())) {
        QString word;
        for (const QChar c : pair.translation + u' ') {
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
                word += c;
            } else if (!word.isEmpty()) {
                words.insert(word);
                word.clear();
            }
        }
    }
    return words;
}

// Everything the fixture hands the views as the user's own: transcripts,
// dictionary words, practice dictations, voice-test models.
QStringList userTexts()
{
    QStringList texts;
    for (const QString& text : shortTexts)
        texts << text;
    for (const QString& sentence : longText(0).split(QStringLiteral("။ "), Qt::SkipEmptyParts))
        texts << sentence.split(QStringLiteral(". "), Qt::SkipEmptyParts);
    for (const PracticeTakeText& take : practiceTakes)
        texts << take.original.split(u'\n') << take.delivered.split(u'\n');
    texts << QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis")
          << QStringLiteral("new mono ultra microscopic") << QStringLiteral("Mandalay")
          << QStringLiteral("Mandale") << QStringLiteral("Supercalifragilisticexpialidocious-Mandalay");
    texts.removeAll(QString());
    return texts;
}

// The practice step's mock applications show their own interface ("New
// Message", "Send", a channel's name) as those applications would, and its
// script cards sentences to read aloud, some of them English by design.
bool keepsItsWords(const QQuickItem* item)
{
    static const QStringList keeping = {QStringLiteral("sceneWindow"), QStringLiteral("scriptSuggestion")};
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (keeping.contains(at->objectName()))
            return true;
    }
    return false;
}

bool mayBeCutShort(const QQuickItem* item)
{
    // A dictionary chip keeps its × in reach by cutting a long word short.
    static const QStringList previews = {QStringLiteral("recentText"), QStringLiteral("chipText")};
    return previews.contains(item->objectName());
}

// The ink of the visible text with this object name, or an empty box.
QRectF inkOf(QQuickItem* root, const QString& name)
{
    for (const TextOnScreen& text : textsOnScreen(root)) {
        if (text.item->objectName() == name)
            return text.painted;
    }
    return {};
}

// The clean-up card's headline and the quote of what was said below it:
// the Burmese headline's taller line box must not push the quote away.
qreal headlineToQuote(QQuickItem* root)
{
    const QRectF headline = inkOf(root, QStringLiteral("cleanupHeadline"));
    const QRectF said = inkOf(root, QStringLiteral("cleanupSaidLabel"));
    return headline.isEmpty() || said.isEmpty() ? -1 : said.top() - headline.bottom();
}

TEST_P(ViewLayout, ReadsRightInBothLanguagesSchemesAndSizes)
{
    ASSERT_TRUE(started);
    const Case c = GetParam();
    fill(c.longData);
    show(c.surface);
    LayoutRules rules;
    rules.mayElide = mayBeCutShort;
    rules.showsItScrolls = [](const QQuickItem* area) {
        return area->objectName() == QLatin1String("stepScroller");
    };
    const QSet<QString> keptWords = latinWordsOfTheBurmeseTable();
    ASSERT_FALSE(keptWords.isEmpty());
    rules.userTexts = userTexts();
    rules.keepsItsWords = keepsItsWords;
    rules.faceOf = [](const QQuickItem* item) -> const QQuickItem* {
        for (const QQuickItem* at = item; at; at = at->parentItem()) {
            if (QString::fromLatin1(at->metaObject()->className()).startsWith(QLatin1String("KeyCap")))
                return at;
        }
        return nullptr;
    };
    // The dot pictures behind the Home hero and on the onboarding steps.
    rules.isArtwork = [](const QQuickItem* item) { return item->inherits("olvarin::DitherArt"); };
    for (const QSize size : {QSize(880, 600), QSize(1060, 720)}) {
        window().resize(size);
        qreal englishGap = -1;
        for (const char* appearance : {"light", "dark"}) {
            showAppearance(QString::fromLatin1(appearance));
            for (const AppLanguage language : {AppLanguage::english, AppLanguage::burmese}) {
                application.localization().setLanguage(language);
                rules.latinWordsKept = language == AppLanguage::burmese ? keptWords : QSet<QString>();
                if (c.surface.engineReady)
                    showReadyEngine();
                settle();
                const QString name = QStringLiteral("layout-%1-%2-%3x%4-%5-%6")
                                         .arg(QString::fromLatin1(c.surface.name),
                                              c.longData ? QStringLiteral("long") : QStringLiteral("short"))
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(QString::fromLatin1(appearance), rawValue(language));
                render(name);
                const QStringList problems = layoutProblems(window().contentItem(), rules);
                EXPECT_TRUE(problems.isEmpty())
                    << name.toStdString() << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
                checkScrolledToTheEnd(name, rules);
                if (c.surface.cleanup) {
                    const qreal gap = headlineToQuote(window().contentItem());
                    EXPECT_GT(gap, 0) << name.toStdString();
                    if (language == AppLanguage::english)
                        englishGap = gap;
                    else
                        EXPECT_LE(gap, englishGap + 6)
                            << name.toStdString() << ": the quote sits " << gap
                            << " px below the headline's letters, in English " << englishGap;
                }
            }
        }
    }
}

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (const Surface& surface : surfaces) {
        for (const bool longData : {false, true})
            cases.push_back({surface, longData});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryView, ViewLayout, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.surface.name) +
                                    (info.param.longData ? "_long" : "_short");
                         });

} // namespace
} // namespace olvarin::test
