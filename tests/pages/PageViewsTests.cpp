/*
 * Loads the Dictionary and Settings pages as inline QML and checks what they show, how they move
 * and how they answer the pointer and the keyboard. A shared fixture owns the stores, fakes and
 * services, hands them to the QML engine, and wraps each page in a rectangle that passes them on.
 * Fixtures built on it add a hand-stepped animation clock, window-level input, a 2,000-word store
 * or a history without a file. A test changes a store, a service or the page, lets animation time
 * pass, renders, and then looks items up by object name. Loaded pages point into fixture members,
 * so the harness has to go before them.
 */
#include "ShortcutFixture.h"
#include "design/DesignFixture.h"
#include "design/ManualAnimationDriver.h"

#include "core/AtomicFile.h"
#include "pages/settings/SettingsPage.h"
#include "pageshared/InterfaceFormats.h"
#include "pageshared/Permissions.h"
#include "pageshared/ViewServices.h"
#include "platform/accessibility/FakeAccessibilityPermission.h"
#include "platform/audioinputs/FakeAudioInputs.h"
#include "platform/spelling/FixedEnglishWords.h"
#include "stores/TranscriptHistory.h"
#include "stores/VersionedArchive.h"
#include "stores/WordDictionary.h"

#include <QAccessible>
#include <QDir>
#include <QFont>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace olvarin::test {
namespace {

// The Dictionary and Settings pages over real stores and a shortcut service
// on fake keys, drawn on the window's colour.
class PageViews : public DesignFixture {
protected:
    // The environment holds plain addresses, so it is filled here in the body, once the members it
    // points to exist. A derived fixture or a test may point a field elsewhere, as long as it does
    // so before the page loads.
    PageViews()
    {
        environment.settings = &settings;
        environment.history = &history;
        environment.reveal = &reveal;
    }
    // A destructor's body runs before the members are destroyed, so the page is gone while the
    // stores and services it is bound to are still alive.
    ~PageViews() override { harness.reset(); }

    void prepare(QQmlEngine& engine) override
    {
        // The engine receives pointers to fixture members, not copies. A change a test makes later
        // to the permissions or the environment therefore reaches the object the page was given.
        ViewServices::handTo(
            engine, {.formats = &formats, .permissions = &permissions, .settingsPage = &environment});
    }

    // Wraps the page's QML in a Rectangle whose required properties carry the store and the
    // shortcut service; the page reads them as parent.store and parent.service. Without a store
    // argument the fixture's own small dictionary is used.
    QQuickItem* loadPage(const QByteArray& page, QSize size, WordDictionary* store = nullptr)
    {
        return newHarness().loadInline(
            "import QtQuick\nimport Olvarin.Design\nimport Olvarin.Pages\n"
            "Rectangle {\n"
            "    color: OlvarinTheme.window\n"
            "    required property var store\n"
            "    required property var service\n" +
                page + "\n}\n",
            {{QStringLiteral("store"), QVariant::fromValue<QObject*>(store ? store : &dictionary)},
             {QStringLiteral("service"), QVariant::fromValue<QObject*>(shortcut.service.get())}},
            size);
    }
    QQuickItem* loadDictionary(QSize size = {900, 640}, WordDictionary* store = nullptr)
    {
        return loadPage("DictionaryView { anchors.fill: parent; model: null; dictionary: parent.store }",
                        size, store);
    }
    QQuickItem* loadSettings(QSize size = {900, 2000})
    {
        return loadPage("SettingsView { anchors.fill: parent; model: null; shortcut: parent.service;"
                        " engine: null; chooseAppearance: null }",
                        size);
    }

    // Renders in both languages and both schemes, named name-en-light and so on.
    void renderAll(const std::function<QQuickItem*()>& load, const QString& name)
    {
        for (const bool burmese : {false, true}) {
            for (const bool dark : {false, true}) {
                prefs.setDark(dark);
                setBurmese(burmese);
                QQuickItem* root = load();
                ASSERT_TRUE(root);
                // The arrivals of the blocks play out first.
                playAnimations(700);
                harness->renderToPng(
                    root,
                    QStringLiteral("%1-%2-%3").arg(name, burmese ? "my" : "en", dark ? "dark" : "light"));
            }
        }
        // Back to light and English, so that a second call or a later step in the same test starts
        // from the usual state.
        prefs.setDark(false);
        setBurmese(false);
    }

    // Walks the visual tree depth first and appends each item with exactly this object name, the
    // start item included. It goes on below a match, and it does not clear the list it is given.
    static void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& found)
    {
        if (item->objectName() == name)
            found << item;
        for (QQuickItem* child : item->childItems())
            collect(child, name, found);
    }
    bool shown(QQuickItem* root, const char* name)
    {
        QQuickItem* item = findItem(root, QString::fromLatin1(name));
        // A missing item counts as not shown. isVisible also takes hidden parents into account,
        // but not opacity: an item in the middle of a fade is still shown, which is why some
        // checks below wait for it to go.
        return item && item->isVisible();
    }

    // Removed before the store below reads it: each test starts without words,
    // whatever an earlier test of the process left there.
    static QString removed(const QString& path)
    {
        QFile::remove(path);
        return path;
    }
    // Members are built in the order they are declared: the path and the word list have to stand
    // above the dictionary that takes them, and the two fakes above the permissions built on them.
    const QString dictionaryPath = removed(processRoot() + QStringLiteral("/page-views-dictionary.json"));
    FixedEnglishWords english{QStringList{QStringLiteral("the")}};
    WordDictionary dictionary{dictionaryPath, clock, english};
    TranscriptHistory history{processRoot() + QStringLiteral("/page-views-history.json"), clock};
    ShortcutServices shortcut;
    // A fixed locale and UTC keep dates and numbers in the rendered pages the same on every
    // machine.
    pages::InterfaceFormats formats{localization, clock, QStringLiteral("en_US"), QTimeZone::utc()};
    FakeAudioInputs inputs;
    FakeAccessibilityPermission accessibility;
    pages::Permissions permissions{inputs, accessibility};
    platform::FakeFileReveal reveal;
    pages::SettingsEnvironment environment;
};

TEST_F(PageViews, DictionaryShowsItsEmptyStatesAndGridByTheStore)
{
    // Loaded while the store is still empty; the words added further down have to reach the page
    // through the store's own change notices, as it is not loaded again.
    QQuickItem* root = loadDictionary();
    ASSERT_TRUE(root);
    harness->render(root);
    EXPECT_TRUE(shown(root, "dictionaryEmpty"));
    EXPECT_FALSE(shown(root, "dictionarySearch"));
    EXPECT_FALSE(shown(root, "dictionaryFilter"));
    harness->renderToPng(root, QStringLiteral("dictionary-empty"));

    dictionary.add(QStringLiteral("Thandar"), QStringLiteral("tan da"));
    dictionary.add(QStringLiteral("မင်္ဂလာပါ"), QStringLiteral("မဂ်လာပါ"));
    harness->render(root);
    // The empty state gives way to the search and the filter.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(root, "dictionaryEmpty"); }, 2000));
    EXPECT_TRUE(shown(root, "dictionarySearch"));
    EXPECT_TRUE(shown(root, "dictionaryFilter"));
    EXPECT_TRUE(shown(root, "dictionaryGrid"));

    // Sets the query on the page's rules object directly, without typing. The store keeps its two
    // words, so this is the state of no matches and not the empty state: the search has to stay,
    // or the query could not be erased.
    findItem(root, QStringLiteral("dictionaryView"))
        ->property("rules")
        .value<QObject*>()
        ->setProperty("query", QStringLiteral("nothing like it"));
    harness->render(root);
    EXPECT_TRUE(shown(root, "dictionaryNoMatches"));
    EXPECT_TRUE(shown(root, "dictionarySearch"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(root, "dictionaryGrid"); }, 2000))
        << "the grid goes once its last cards have faded";
}

// The grid's motion on a hand-stepped clock: cards that leave fade and
// shrink where they stood, cards that a change moves slide from their old
// place, new cards fade in, and the page's controls come with the first word.
class DictionaryMotion : public PageViews {
protected:
    // Looked up on each call rather than kept, because a test that loads the page again gets new
    // items and an old pointer would dangle. It needs a loaded page.
    QQuickItem* view() { return findItem(harness->window().contentItem(), QStringLiteral("dictionaryView")); }
    QObject* rules() { return view()->property("rules").value<QObject*>(); }
    QQuickItem* content()
    {
        // The item that moves inside the grid as it scrolls. Positions measured in it stay the
        // same wherever the grid is scrolled to.
        return findItem(view(), QStringLiteral("dictionaryGrid"))
            ->property("contentItem")
            .value<QQuickItem*>();
    }
    // Finds the cards for words still in the list. A card on its way out has the object name
    // leavingWordCard and is found only when asked for by that name.
    QList<QQuickItem*> cards(const char* name = "wordCard")
    {
        QList<QQuickItem*> found;
        collect(harness->window().contentItem(), QString::fromLatin1(name), found);
        return found;
    }
    QQuickItem* card(const QString& word)
    {
        for (QQuickItem* item : cards()) {
            // Goes by the word the card shows now, since the grid may give a card another word
            // after a change. Returns null when no card shows the word.
            if (item->property("entry").toMap().value(QStringLiteral("word")).toString() == word)
                return item;
        }
        return nullptr;
    }
    // The id as text without braces, the form in which the tests pass it to removeWord. An unknown
    // word gives an empty string.
    QString idOf(const QString& word)
    {
        for (const DictionaryWord& entry : dictionary.words()) {
            if (entry.word == word)
                return entry.id.toString(QUuid::WithoutBraces);
        }
        return {};
    }
    // Where the card is drawn, slides and scaling included, in the grid.
    QPointF drawnAt(QQuickItem* item) { return item->mapToItem(content(), QPointF(0, 0)); }
    // The place the layout gives the card: its plain x and y, without its own transforms or scale.
    // What drawnAt differs from this by is the part of a slide or of a scaling still to play, and
    // is zero once the card rests.
    QPointF standsAt(QQuickItem* item) { return item->parentItem()->mapToItem(content(), item->position()); }
    void frame()
    {
        harness->render(view());
        // Delivers events the render left queued, so that work put off to the event loop is done
        // before the clock is stepped.
        QCoreApplication::processEvents();
    }

    // A fresh hand clock before each change: Qt's animation timer mixes in
    // wall time when its driver starts again after a pause.
    void restartClock()
    {
        clock.reset();
        clock.emplace();
    }
    // The clock is empty until restartClock has run, so that call has to come first in each test.
    void step(int milliseconds) { clock->step(milliseconds); }

    // Hides the fixture's member of the same name, which the stores take their time from. In these
    // tests the name means the animation driver, and stepping it does not move the stores' time.
    std::optional<ManualAnimationDriver> clock;
};

TEST_F(DictionaryMotion, CardsLeaveSlideAndArriveWithTheAppearSpringOrTheShortEase)
{
    for (const bool reduced : {false, true}) {
        prefs.setReduceMotion(reduced);
        // The second pass finds the words of the first still in the store, so it is emptied before
        // the same four are added again.
        while (!dictionary.words().empty())
            dictionary.remove(dictionary.words().front().id);
        // Added from last to first: the store puts a new word in front, so the page shows them as
        // Aye, Hla, Mya, Zaw.
        for (const QString& word :
             {QStringLiteral("Zaw"), QStringLiteral("Mya"), QStringLiteral("Hla"), QStringLiteral("Aye")})
            dictionary.add(word, QString());
        ASSERT_TRUE(loadDictionary({900, 640}));
        restartClock();
        frame();
        // Lets the cards' arrival end, so that the places noted below are resting places and no
        // arrival mixes with the motion under test.
        step(1000);
        // Three columns: Aye, Hla, Mya, then Zaw on the second row.
        QQuickItem* hla = card(QStringLiteral("Hla"));
        QQuickItem* zaw = card(QStringLiteral("Zaw"));
        ASSERT_TRUE(hla && zaw) << reduced;
        // Noted as plain points before the removal, because afterwards the old places can no
        // longer be asked from the cards.
        const QPointF hlaWas = standsAt(hla);
        const QPointF zawWas = standsAt(zaw);

        restartClock();
        QMetaObject::invokeMethod(rules(), "removeWord", Q_ARG(QString, idOf(QStringLiteral("Aye"))));
        frame();
        // 48 ms is early enough that neither the spring nor the short ease has ended, so opacity,
        // scale and position can all be caught between start and end.
        step(48);
        const QList<QQuickItem*> leaving = cards("leavingWordCard");
        ASSERT_EQ(leaving.size(), 1) << reduced;
        EXPECT_LT(leaving[0]->opacity(), 1) << reduced;
        EXPECT_LT(leaving[0]->scale(), 1) << reduced;
        // Looked up again, since the removal may have changed which card shows which word.
        hla = card(QStringLiteral("Hla"));
        zaw = card(QStringLiteral("Zaw"));
        ASSERT_TRUE(hla && zaw) << reduced;
        // Hla moved one column left, Zaw up to the first row: each is drawn
        // between where it stood and where it stands now.
        EXPECT_GT(drawnAt(hla).x(), standsAt(hla).x()) << reduced;
        EXPECT_LT(drawnAt(hla).x(), hlaWas.x()) << reduced;
        EXPECT_GT(drawnAt(zaw).y(), standsAt(zaw).y()) << reduced;
        EXPECT_LT(drawnAt(zaw).y(), zawWas.y()) << reduced;
        harness->renderToPng(view(), QStringLiteral("dictionary-removing") + (reduced ? "-reduced" : ""));

        // With reduced motion the whole change has to be over within 48 + 160 = 208 ms; the spring
        // gets 48 + 1200 = 1248 ms to settle.
        step(reduced ? 160 : 1200);
        frame();
        EXPECT_TRUE(cards("leavingWordCard").isEmpty()) << reduced;
        // The distance is compared with a small bound instead of zero because mapping through
        // transforms can leave rounding errors.
        EXPECT_LT((drawnAt(hla) - standsAt(hla)).manhattanLength(), 0.01) << reduced;
        EXPECT_LT((drawnAt(zaw) - standsAt(zaw)).manhattanLength(), 0.01) << reduced;

        // The new word goes in front and pushes the others on by one place. Only its own card may
        // fade and grow; Hla has to keep full opacity, which shows that its card was moved and not
        // made anew.
        restartClock();
        dictionary.add(QStringLiteral("Nandar"), QString());
        frame();
        step(32);
        QQuickItem* nandar = card(QStringLiteral("Nandar"));
        ASSERT_TRUE(nandar) << reduced;
        EXPECT_LT(nandar->opacity(), 1) << reduced;
        EXPECT_LT(nandar->scale(), 1) << reduced;
        // After 32 + 160 = 192 ms, or 32 + 1200 = 1232 ms with the spring, opacity and scale have
        // to be exactly 1, so the animation must land on its end value and not just near it.
        step(reduced ? 160 : 1200);
        EXPECT_DOUBLE_EQ(nandar->opacity(), 1) << reduced;
        EXPECT_DOUBLE_EQ(nandar->scale(), 1) << reduced;
        EXPECT_DOUBLE_EQ(card(QStringLiteral("Hla"))->opacity(), 1) << reduced << ": moved, not arrived";
    }
    prefs.setReduceMotion(false);
}

// Narrowing from 900 to 560 takes the grid from three columns to two, which sends the third card
// to the second row. Unlike a change to the words, this must not slide.
TEST_F(DictionaryMotion, ResizingMovesCardsAtOnce)
{
    for (const QString& word : {QStringLiteral("Zaw"), QStringLiteral("Mya"), QStringLiteral("Hla")})
        dictionary.add(word, QString());
    QQuickItem* root = loadDictionary({900, 640});
    ASSERT_TRUE(root);
    restartClock();
    frame();
    step(1000);
    restartClock();
    harness->window().resize(560, 640);
    // The page's root is given its width as well as the window, so that the grid is laid out for
    // 560 whether or not the root follows the window.
    root->setWidth(560);
    frame();
    // One short step is enough: had a slide begun, the cards would still be far from their places
    // after 16 ms.
    step(16);
    for (QQuickItem* item : cards())
        EXPECT_LT((drawnAt(item) - standsAt(item)).manhattanLength(), 0.01);
}

TEST_F(DictionaryMotion, TheFirstWordBringsTheSearchAndFilterAndTheLastTakesThem)
{
    QQuickItem* root = loadDictionary();
    ASSERT_TRUE(root);
    restartClock();
    frame();
    // Both items have to exist while the store is empty, hidden or not, since the same pointers
    // are followed through the fades in both directions.
    QQuickItem* search = findItem(root, QStringLiteral("dictionarySearch"));
    QQuickItem* empty = findItem(root, QStringLiteral("dictionaryEmpty"));
    ASSERT_TRUE(search && empty);
    restartClock();
    dictionary.add(QStringLiteral("Thandar"), QString());
    frame();
    step(64);
    EXPECT_TRUE(search->isVisible());
    EXPECT_GT(search->opacity(), 0);
    EXPECT_LT(search->opacity(), 1);
    // The fade runs on the parent, so the opacity is read there. An item's own opacity property
    // does not reflect what its parents have.
    EXPECT_GT(empty->parentItem()->opacity(), 0) << "the empty state fades while the words come";
    EXPECT_LT(empty->parentItem()->opacity(), 1);
    harness->renderToPng(root, QStringLiteral("dictionary-first-word"));
    step(1000);
    EXPECT_DOUBLE_EQ(search->opacity(), 1);
    EXPECT_FALSE(empty->isVisible());

    restartClock();
    // The way back: removing the only word starts the fade of the controls and brings the empty
    // state in at once, so for a moment both are visible.
    QMetaObject::invokeMethod(rules(), "removeWord", Q_ARG(QString, idOf(QStringLiteral("Thandar"))));
    frame();
    step(64);
    EXPECT_TRUE(search->isVisible()) << "it fades out";
    EXPECT_TRUE(empty->isVisible());
    step(1000);
    // Full transparency is not enough here. A control left visible at opacity 0 could still take
    // the pointer or the keyboard.
    EXPECT_FALSE(search->isVisible());
    EXPECT_FALSE(shown(root, "dictionaryFilter"));
}

TEST_F(DictionaryMotion, AWordEndsInAnEllipsisAfterTwoLines)
{
    // A card holds two items for its word: wordCardWord for one that fits in two lines, and
    // wordCardShortened for one that does not. The flag says which of them has to show.
    struct Case {
        QString word;
        bool shortened;
    };
    // The cases cover a word on one line, a name that still fits, a long phrase that breaks at
    // spaces, Burmese text, and a single long word without a space to break at.
    const Case cases[] = {
        {QStringLiteral("Thandar"), false},
        {QStringLiteral("Daw Aung San Suu Kyi"), false},
        {QStringLiteral("International Business Machines Corporation of New York"), true},
        {QStringLiteral("ရန်ကုန် မန္တလေး နေပြည်တော် ပုဂံ မော်လမြိုင် ပုသိမ် ထားဝယ် စစ်တွေ"), true},
        {QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosisandmoreletter"), true},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(dictionary.add(c.word, QString())) << c.word.toStdString();
    // Two columns of the narrowest cards.
    QQuickItem* root = loadDictionary({542, 900});
    ASSERT_TRUE(root);
    restartClock();
    frame();
    step(1000);
    for (const Case& c : cases) {
        QQuickItem* item = card(c.word);
        ASSERT_TRUE(item) << c.word.toStdString();
        QQuickItem* shortened = findItem(item, QStringLiteral("wordCardShortened"));
        QQuickItem* selectable = findItem(item, QStringLiteral("wordCardWord"));
        EXPECT_EQ(shortened->isVisible(), c.shortened) << c.word.toStdString();
        EXPECT_EQ(selectable->isVisible(), !c.shortened) << c.word.toStdString();
        // The ellipsis is only drawn: the text property has to keep the full word, also in the
        // item that is hidden.
        EXPECT_EQ(shortened->property("text").toString(), c.word)
            << "the full word stays for assistive tools";
        if (c.shortened) {
            EXPECT_LE(shortened->property("lineCount").toInt(), 2) << c.word.toStdString();
        }
    }
    harness->renderToPng(root, QStringLiteral("dictionary-long-words"));
    // Language and scheme change under the loaded page here, without a new load, so the image also
    // shows that it follows them live.
    setBurmese(true);
    prefs.setDark(true);
    frame();
    harness->renderToPng(root, QStringLiteral("dictionary-long-words-my-dark"));
    prefs.setDark(false);
    setBurmese(false);
}

// The pages driven as a person drives them: the pointer and the keyboard go
// through the window, which draws between steps.
class PagesInUse : public PageViews {
protected:
    // Searches from the window's root, so it finds the page's items as well as anything placed
    // beside the page in the window.
    QQuickItem* find(const char* name)
    {
        return findItem(harness->window().contentItem(), QString::fromLatin1(name));
    }
    // Plays that much animation time, then draws the window.
    void frame(int milliseconds = 50)
    {
        playAnimations(milliseconds);
        harness->render(harness->window().contentItem());
        QCoreApplication::processEvents();
    }
    void click(QQuickItem* item)
    {
        // The centre is mapped to the scene, which matches the window coordinates that mouseClick
        // takes. The item must be non-null and lie inside the window, or the click lands on
        // something else.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness->window(), Qt::LeftButton, {}, centre.toPoint());
        frame();
    }
    void type(const QString& text)
    {
        // Each character goes through toLatin1, so only Latin-1 text can be typed this way. A
        // frame after each key lets the page react to it before the next, as with real typing.
        for (const QChar c : text) {
            QTest::keyClick(&harness->window(), c.toLatin1());
            frame(30);
        }
    }
    // What a person sees of the item: its own opacity and its parents'.
    static qreal shownOpacity(QQuickItem* item)
    {
        // Multiplies the opacities up to the root: an item at 0.5 in a parent at 0.5 gives 0.25. A
        // hidden item makes the result 0 straight away, and a null item gives 1, so callers check
        // for null first.
        qreal opacity = 1;
        for (; item; item = item->parentItem()) {
            if (!item->isVisible())
                return 0;
            opacity *= item->opacity();
        }
        return opacity;
    }
};

// The Dictionary page as a person uses it: 2,000 words, of which every third
// was learned from an edit, most with a heard-as form or two; the pointer
// and the keyboard go through the window.
class DictionaryInUse : public PagesInUse {
protected:
    DictionaryInUse()
    {
        // Twelve names, some in Burmese script, so that the cards hold both scripts and words of
        // different widths.
        const QStringList names = {
            QStringLiteral("Aung"),  QStringLiteral("Kyaw"), QStringLiteral("Thiha"),
            QStringLiteral("Mya"),   QStringLiteral("Zaw"),  QStringLiteral("Hlaing"),
            QStringLiteral("မင်း"),   QStringLiteral("သီဟ"),   QStringLiteral("ကျော်"),
            QStringLiteral("Naing"), QStringLiteral("Soe"),  QStringLiteral("Thandar")};
        std::vector<DictionaryWord> words;
        for (int i = 0; i < 2000; ++i) {
            // Joins two names and the index, which makes each word unique: i = 25 takes names[1]
            // and names[2], which gives "Kyaw Thiha25".
            const QString word = names[i % names.size()] + QLatin1Char(' ') +
                                 names[(i / names.size()) % names.size()] + QString::number(i);
            QStringList heard;
            // i % 3 forms each: none for 0, one for 1, two for 2. For i = 25 the one form is "kyaw
            // thiha250", the word in lower case with the form's number behind it. The words marked
            // as learned are those with i % 3 == 0, so they have no forms.
            for (int form = 0; form < i % 3; ++form)
                heard << word.toLower() + QString::number(form);
            words.push_back(
                {QUuid::createUuid(), word, heard, ReferenceDate::fromDateTime(clock.now()), i % 3 == 0});
        }
        // Writes the archive in one go instead of calling add 2,000 times. A constructor cannot
        // use ASSERT, which returns from the function, so a failed write is reported and the
        // set-up goes on.
        EXPECT_TRUE(writeFileAtomically(
            largePath, encodeVersionedArchive(words, QStringLiteral("words"),
                                              [](const DictionaryWord& w) { return toJson(w); })));
        // The store is an optional so that it can be built here, after its file is written. The
        // file also replaces whatever an earlier test left at that path.
        large.emplace(largePath, clock, english);
    }
    // The page goes before the store it shows.
    ~DictionaryInUse() override { harness.reset(); }

    QQuickItem* load(QSize size = {1000, 720})
    {
        // Shows the large store in place of the fixture's own. A failed load is passed on as null,
        // without drawing a frame, for the test to assert on.
        QQuickItem* root = loadDictionary(size, &*large);
        if (root)
            frame();
        return root;
    }
    QObject* rules() { return find("dictionaryView")->property("rules").value<QObject*>(); }

    const QString largePath = processRoot() + QStringLiteral("/page-views-large-dictionary.json");
    std::optional<WordDictionary> large;
};

TEST_F(DictionaryInUse, AddingWhileFilteredShowsAllInTheFilter)
{
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    QQuickItem* filter = find("dictionaryFilter");
    ASSERT_TRUE(filter);
    // The second segment stands for filter value 1. The view's own index and the value in the
    // rules are both checked, as they are two states that have to agree.
    click(child(filter, "segment1"));
    EXPECT_EQ(filter->property("selectedIndex").toInt(), 1);
    ASSERT_EQ(rules()->property("filter").toInt(), 1) << "Auto-added";

    click(find("dictionaryWordField"));
    type(QStringLiteral("Shwedagon"));
    // The new word was typed in, not learned, so the auto-added filter would hide it. The page has
    // to go back to filter 0, or the word would seem not to have been added.
    click(find("dictionaryAdd"));
    EXPECT_EQ(rules()->property("filter").toInt(), 0) << "the page shows all words again";
    EXPECT_EQ(filter->property("selectedIndex").toInt(), 0) << "and its filter says so";
    QQuickItem* thumb = child(filter, "segmentedThumb");
    // The thumb slides, so the test waits for it. It rests 3 pixels in from the left edge of its
    // segment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return thumb->x() == child(filter, "segment0")->x() + 3; }, 2000))
        << "the thumb stands under All";
    EXPECT_EQ(child(child(filter, "segment0"), "segmentTitle")->property("font").value<QFont>().weight(),
              QFont::DemiBold);
}

TEST_F(DictionaryInUse, TabLandsOnlyOnControlsThatShow)
{
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    // The click gives Tab a known starting point, so the number of steps to the first card does
    // not depend on where the focus was after loading.
    click(find("dictionaryWordField"));
    QQuickItem* remove = nullptr;
    for (int step = 0; step < 40 && !remove; ++step) {
        QTest::keyClick(&harness->window(), Qt::Key_Tab);
        frame(20);
        QQuickItem* focused = harness->window().activeFocusItem();
        ASSERT_TRUE(focused) << "step " << step;
        // Opacity is taken through all parents, so a focused button inside a faded group fails
        // too. The bound of 0.99 leaves room for rounding.
        EXPECT_GT(shownOpacity(focused), 0.99)
            << "step " << step << ": the keyboard is on " << focused->objectName().toStdString()
            << ", which does not show";
        // Ends the loop at the first remove button and leaves the focus there for the Space key
        // below. The limit of 40 keeps the test finite if Tab does not reach one.
        if (focused->objectName() == QLatin1String("wordCardRemove"))
            remove = focused;
    }
    ASSERT_TRUE(remove) << "a keyboard user reaches a word's remove button";
    harness->renderToPng(root, QStringLiteral("dictionary-remove-focused"));
    const qsizetype before = large->words().size();
    QTest::keyClick(&harness->window(), Qt::Key_Space);
    frame();
    EXPECT_EQ(large->words().size(), before - 1) << "Space removes the word it shows";
}

// Removing a word or a heard-as form with Space leaves the keyboard on the
// card after it, in view, rather than on the grid, where nothing shows it
// and from where Tab starts again at the top of the window; the arrow keys
// leave it where it is.
TEST_F(DictionaryInUse, RemovingFromTheKeyboardLeavesTheFocusOnTheNextCard)
{
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    QQuickItem* grid = find("dictionaryGrid");
    struct Case {
        const char* control;
        const char* removes;
    };
    // The second round goes on in the same page and store, after the first has already removed a
    // word. The click on the word field brings the focus back to the same starting point.
    for (const Case& c : {Case{"wordCardRemove", "a word"}, Case{"chipRemove", "a heard-as form"}}) {
        click(find("dictionaryWordField"));
        QQuickItem* control = nullptr;
        for (int step = 0; step < 40 && !control; ++step) {
            QTest::keyClick(&harness->window(), Qt::Key_Tab);
            frame(20);
            if (harness->window().activeFocusItem()->objectName() == QLatin1String(c.control))
                control = harness->window().activeFocusItem();
        }
        ASSERT_TRUE(control) << c.control;
        // The arrow keys do not take the focus to a row of cards, which
        // shows no focus.
        QTest::keyClick(&harness->window(), Qt::Key_Down);
        QTest::keyClick(&harness->window(), Qt::Key_Up);
        frame(20);
        ASSERT_EQ(harness->window().activeFocusItem(), control)
            << "the arrows took the focus to "
            << harness->window().activeFocusItem()->metaObject()->className();
        // Words and heard-as forms in all.
        const auto entries = [&] {
            size_t count = 0;
            for (const DictionaryWord& word : large->words())
                count += 1 + size_t(word.heardAs.size());
            return count;
        };
        const size_t before = entries();
        QTest::keyClick(&harness->window(), Qt::Key_Space);
        frame(300);
        ASSERT_LT(entries(), before) << "Space removes " << c.removes;
        QQuickItem* focused = harness->window().activeFocusItem();
        ASSERT_TRUE(focused);
        // The focus has to be on something inside the grid. The grid itself would also hold the
        // focus, but shows nothing of it.
        EXPECT_TRUE(grid->isAncestorOf(focused) && focused != grid)
            << "after removing " << c.removes << ", the focus is on " << focused->metaObject()->className()
            << " " << focused->objectName().toStdString();
        // Mapped to the grid and not to its content item, so the values are relative to the
        // visible area: from 0 to the grid's height is in view, whatever the scroll position.
        const QRectF shown = focused->mapRectToItem(grid, focused->boundingRect());
        EXPECT_TRUE(shown.top() >= 0 && shown.bottom() <= grid->height()) << c.removes;
        EXPECT_GT(shownOpacity(focused), 0.99) << c.removes;
    }
}

// A search that leaves a single card and is then erased takes the rows back
// from the grid's pool in another order than they were made in.
TEST_F(DictionaryInUse, TabGoesThroughTheCardsAsTheyStandAndBringsEachIntoView)
{
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    click(find("dictionarySearchField"));
    // Only the last word contains 1999, as the indices end there. Four Backspaces, one for each
    // digit, then bring the whole list back.
    type(QStringLiteral("1999"));
    frame(300);
    for (int erased = 0; erased < 4; ++erased) {
        QTest::keyClick(&harness->window(), Qt::Key_Backspace);
        frame(300);
    }
    ASSERT_EQ(rules()->property("query").toString(), QString());

    QQuickItem* grid = find("dictionaryGrid");
    // Lies before any card, so the first card reached passes the order check. It is set again when
    // the focus leaves the cards, since Tab may then enter the grid anew from its start.
    QPointF lastCard(-1, -1);
    std::set<std::pair<qreal, qreal>> cardsVisited;
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(&harness->window(), Qt::Key_Tab);
        frame(20);
        QQuickItem* focused = harness->window().activeFocusItem();
        // Climbs from the focused control to the card around it. Reaching the root without one
        // means that Tab is on a control outside the cards.
        QQuickItem* card = focused;
        while (card && card->objectName() != QLatin1String("wordCard"))
            card = card->parentItem();
        if (!card) {
            lastCard = {-1, -1};
            continue;
        }
        const QRectF shown = focused->mapRectToItem(grid, focused->boundingRect());
        EXPECT_TRUE(shown.top() >= 0 && shown.bottom() <= grid->height())
            << "step " << step << ": the control Tab reached lies out of view, at " << shown.top();
        // Order is compared in content coordinates, which do not change when Tab makes the grid
        // scroll. The check for being in view above needs the grid's own coordinates instead.
        const QPointF inContent =
            card->mapToItem(grid->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
        // Rounded so that cards of one row compare as equal in y even if their places differ by a
        // fraction of a pixel.
        const QPointF at(qRound(inContent.x()), qRound(inContent.y()));
        cardsVisited.insert({at.y(), at.x()});
        // Reading order: further down, or in the same row and not further left. An equal x is
        // allowed because one card can hold several controls that Tab stops at.
        EXPECT_TRUE(at.y() > lastCard.y() || (at.y() == lastCard.y() && at.x() >= lastCard.x()))
            << "step " << step << ": Tab went from the card at (" << lastCard.x() << ", " << lastCard.y()
            << ") back to the one at (" << at.x() << ", " << at.y() << ")";
        lastCard = at;
    }
    EXPECT_GE(cardsVisited.size(), 6u) << "Tab reaches the cards in view";
}

// A search keystroke builds no cards: the cards in view stay and show the
// words that now stand in their places (making every card again took a
// quarter of a second a key with 2,000 words).
TEST_F(DictionaryInUse, ASearchKeystrokeKeepsTheCardsInView)
{
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    // Keeps the cards as QPointers, which turn null when an item is destroyed. Hidden ones are
    // left out, as the grid may hold spare cards that are not on view.
    const auto cardsInView = [&] {
        QList<QQuickItem*> found;
        collect(find("dictionaryGrid"), QStringLiteral("wordCard"), found);
        std::vector<QPointer<QQuickItem>> cards;
        for (QQuickItem* card : found)
            if (card->isVisible())
                cards.emplace_back(card);
        return cards;
    };
    click(find("dictionarySearchField"));
    // Each key still leaves far more words than the view holds.
    for (const char* query : {"a", "an", "ang"}) {
        const std::vector<QPointer<QQuickItem>> before = cardsInView();
        ASSERT_GT(before.size(), 6u) << query;
        QTest::keyClick(&harness->window(), query[std::strlen(query) - 1]);
        frame(300);
        ASSERT_EQ(rules()->property("query").toString(), QString::fromLatin1(query));
        const auto kept =
            std::count_if(before.begin(), before.end(), [](const auto& card) { return !card.isNull(); });
        // No card may have been destroyed by the key. Which word each of them shows now does not
        // matter here.
        EXPECT_EQ(size_t(kept), before.size()) << query << ": the cards in view stay";
    }
}

TEST_F(DictionaryInUse, TheAddBarsFieldsShareTheWidthEqually)
{
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    QQuickItem* word = find("dictionaryWordField");
    QQuickItem* heard = find("dictionaryHeardField");
    ASSERT_TRUE(word && heard);
    EXPECT_DOUBLE_EQ(word->width(), heard->width());
    click(word);
    // The text is long enough to ask for more room, which would push the other field aside if the
    // widths followed the content.
    type(QStringLiteral("Thiha Aung Kyaw Zaw Min"));
    EXPECT_DOUBLE_EQ(word->width(), heard->width()) << "typing does not move the split";
    EXPECT_GT(word->width(), 300);
}

TEST_F(DictionaryInUse, AChipWiderThanItsCardKeepsItsRemoveButtonInReach)
{
    // 60 characters, the longest form the store keeps.
    const QString form = QStringLiteral("Mandalay Hill Resort by the Kuthodaw Pagoda and the old moat");
    ASSERT_EQ(form.size(), 60);
    ASSERT_TRUE(large->add(QStringLiteral("Mandalay"), QStringLiteral("mandalay hill")));
    // Adding the same word again gives it a second form and no second entry, so the card has one
    // chip that fits and one that is too wide.
    ASSERT_TRUE(large->add(QStringLiteral("Mandalay"), form));
    QQuickItem* root = load({760, 640});
    ASSERT_TRUE(root);
    // "Mandalay Hill" is not part of the word itself, so the card is found through its heard-as
    // forms. That leaves one card, and find below can take the first.
    rules()->setProperty("query", QStringLiteral("Mandalay Hill"));
    frame(300);
    QQuickItem* card = find("wordCard");
    ASSERT_TRUE(card);
    QList<QQuickItem*> texts;
    collect(card, QStringLiteral("chipText"), texts);
    ASSERT_EQ(texts.size(), 2);
    // Told apart by their text, so the test does not depend on the order in which the chips are
    // laid out.
    QQuickItem* longText = texts[0]->property("text").toString() == form ? texts[0] : texts[1];
    QQuickItem* shortText = longText == texts[0] ? texts[1] : texts[0];
    EXPECT_TRUE(longText->property("truncated").toBool()) << "the long form ends in an ellipsis";
    EXPECT_FALSE(shortText->property("truncated").toBool()) << "a form that fits is shown whole";
    QQuickItem* remove = nullptr;
    // Climbs from the long text and takes the button in the nearest parent that holds one, which
    // is that of the same chip. A search from the card could return the other chip's button.
    for (QQuickItem* item = longText->parentItem(); item && !remove; item = item->parentItem())
        remove = findItem(item, QStringLiteral("chipRemove"));
    ASSERT_TRUE(remove);
    const QRectF button = remove->mapRectToScene(QRectF(0, 0, remove->width(), remove->height()));
    // Both rectangles are taken to scene coordinates, so their edges can be compared although the
    // items have different parents.
    const QRectF cardArea = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    EXPECT_LE(button.right(), cardArea.right() - 14) << "the × lies inside the card";
    EXPECT_LE(button.right(), harness->window().width());
    harness->renderToPng(root, QStringLiteral("dictionary-long-chip"));
    click(remove);
    EXPECT_EQ(large->words().front().heardAs, QStringList{QStringLiteral("mandalay hill")})
        << "and removes that form";
}

// The Settings page over a history that has no file yet.
class SettingsInUse : public PagesInUse {
protected:
    // The base constructor has already pointed the environment at its own history; this moves it
    // to one whose file is sure not to exist. It has to happen before a page is loaded.
    SettingsInUse()
    {
        QFile::remove(freshPath);
        fresh.emplace(freshPath, clock);
        environment.history = &*fresh;
    }
    // Repeated here because the fresh history is destroyed before the base destructor runs, and
    // the page still refers to it.
    ~SettingsInUse() override { harness.reset(); }

    // Every element an assistive tool is offered, with its name, role and
    // states, as the window's accessibility tree gives them.
    struct Element {
        QString name;
        QAccessible::Role role;
        QAccessible::State state;
    };
    // Walks the accessibility tree from the window, parents before children, and copies out what
    // the checks need, so that the result holds no pointers into the page. Null elements are
    // skipped, and the depth limit stops a tree that loops back on itself.
    std::vector<Element> accessibleElements()
    {
        std::vector<Element> found;
        std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* element, int depth) {
            if (!element || depth > 60)
                return;
            found.push_back({element->text(QAccessible::Name), element->role(), element->state()});
            for (int i = 0; i < element->childCount(); ++i)
                walk(element->child(i), depth + 1);
        };
        walk(QAccessible::queryAccessibleInterface(&harness->window()), 0);
        return found;
    }

    const QString freshPath = processRoot() + QStringLiteral("/page-views-fresh-history.json");
    std::optional<TranscriptHistory> fresh;
};

TEST_F(SettingsInUse, ShowIsOfferedOnceTheFirstDictationIsWritten)
{
    QQuickItem* root = loadSettings();
    ASSERT_TRUE(root);
    QQuickItem* show = find("historyShow");
    ASSERT_TRUE(show);
    EXPECT_FALSE(show->isEnabled()) << "no file yet";
    fresh->add(TranscriptEntry{QUuid::createUuid(), ReferenceDate::fromDateTime(clock.now()),
                               QStringLiteral("The first dictation."), 2.0, std::nullopt, std::nullopt});
    // The file is written some time after add returns, so the wait runs the event loop until the
    // page has heard of it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return show->isEnabled(); }, 5000))
        << "enabled once the writer has written the file";
    click(show);
    // The fake only records the path it was asked to reveal. One entry also means that a single
    // click makes a single request.
    EXPECT_EQ(reveal.revealed, QStringList{freshPath});
}

TEST_F(SettingsInUse, AssistiveToolsReadTheRowsAndTheChosenIcon)
{
    inputs.set(true);
    accessibility.setEnabled(true);
    // The fakes are changed first; the refresh then makes the permissions read them again, so that
    // the page loads with both already granted.
    permissions.refresh();
    QQuickItem* root = loadSettings();
    ASSERT_TRUE(root);
    frame(300);
    const std::vector<Element> elements = accessibleElements();
    QStringList names;
    for (const Element& element : elements)
        names << element.name;
    for (const char* title : {"Dictate", "Microphone", "Accessibility", "Speech engine", "History", "Theme",
                              "Language", "Sounds", "Open at login"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(title))) << title << " is read out";
    EXPECT_TRUE(names.contains(QStringLiteral("On"))) << "a granted permission says so";

    int tiles = 0;
    for (const Element& element : elements) {
        // The icon tiles are the only radio buttons on the page, which is what the total of four
        // relies on. Exactly the one named Olvarin may be selected and checked.
        if (element.role != QAccessible::RadioButton)
            continue;
        ++tiles;
        const bool chosen = element.name == QStringLiteral("Olvarin");
        EXPECT_EQ(bool(element.state.selected), chosen) << element.name.toStdString();
        EXPECT_EQ(bool(element.state.checked), chosen) << element.name.toStdString();
    }
    EXPECT_EQ(tiles, 4) << "one radio button per icon";
}

TEST_F(PageViews, DictionaryRendersInBothLanguagesAndSchemes)
{
    // Between them the words give the page a card with two chips, one in Burmese, one without any
    // form and a word handed in through learn instead of add.
    dictionary.add(QStringLiteral("Thandar"), QStringLiteral("tan da"));
    dictionary.add(QStringLiteral("Thandar"), QStringLiteral("than dar"));
    dictionary.add(QStringLiteral("မင်္ဂလာပါ"), QStringLiteral("မဂ်လာပါ"));
    dictionary.add(QStringLiteral("Kubernetes"), QStringLiteral("cooper netties"));
    dictionary.add(QStringLiteral("Daw Aung San Suu Kyi"), QString());
    dictionary.learn(QStringLiteral("meet the Hlaing"), QStringLiteral("meet the Hlaingg"));
    renderAll([this] { return loadDictionary(); }, QStringLiteral("dictionary"));
    // The same words at 560 wide, where fewer columns fit. The two calls write eight images.
    renderAll([this] { return loadDictionary({560, 640}); }, QStringLiteral("dictionary-narrow"));
}

TEST_F(PageViews, SettingsShowsItsSectionsByState)
{
    QQuickItem* root = loadSettings();
    ASSERT_TRUE(root);
    harness->render(root);
    // No sharing service, no formatter in this environment.
    EXPECT_FALSE(shown(root, "improvementGroup"));
    EXPECT_TRUE(shown(root, "appearanceGroup"));
    EXPECT_FALSE(shown(root, "shortcutReset"));
    EXPECT_FALSE(shown(root, "shortcutCaptureDot"));
    // Holds when the button is hidden and also when it is visible but disabled. The && looks the
    // item up only if it is shown, so a missing one is not dereferenced.
    EXPECT_FALSE(shown(root, "historyShow") && findItem(root, QStringLiteral("historyShow"))->isEnabled());

    shortcut.service->beginCapture();
    harness->render(root);
    EXPECT_TRUE(shown(root, "shortcutCaptureDot"));
    // While capturing, the service has to listen to the keys through at least one monitor, or a
    // pressed shortcut would not reach it.
    EXPECT_EQ(shortcut.hotKeys.monitorCount() > 0, true);
    harness->renderToPng(root, QStringLiteral("settings-capturing"));
    shortcut.service->endCapture();

    // A shortcut other than the default one is what gives the reset button something to do.
    shortcut.service->registerShortcut(Shortcut::functionKey());
    // The reset button grows in: it shows once its animation has begun.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            harness->render(root);
            return shown(root, "shortcutReset");
        },
        3000));

    // Once allowed, the accessibility row says which applications need a
    // restart before words can land in them.
    const auto accessibilityCaption = [&] {
        QQuickItem* caption =
            findItem(findItem(root, QStringLiteral("accessibilityRow")), QStringLiteral("settingRowCaption"));
        return caption ? caption->property("text").toString() : QString();
    };
    EXPECT_EQ(accessibilityCaption(), QStringLiteral("Lets Olvarin type into other apps"));
    accessibility.setEnabled(true);
    harness->render(root);
    EXPECT_TRUE(accessibilityCaption().contains(QStringLiteral("Restart web browsers")))
        << accessibilityCaption().toStdString();
}

TEST_F(PageViews, SettingsShowsAFailedSaveUnderTheTitleUntilARetryWrites)
{
    // A file where the settings folder belongs: nothing can be written below it.
    const QString blocked = processRoot() + QStringLiteral("/settings-blocked");
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a plain file as if it were a folder, so a write fails on any system
    // and without changing permissions.
    Settings unwritable(blocked + QStringLiteral("/settings.json"));
    environment.settings = &unwritable;
    QQuickItem* root = loadSettings();
    ASSERT_TRUE(root);
    harness->render(root);
    EXPECT_FALSE(shown(root, "saveNotice"));

    unwritable.setValue(QStringLiteral("pillSounds"), false);
    // The sync has the write tried now, so its failure is known before the page is drawn and the
    // notice does not depend on timing.
    unwritable.sync();
    harness->render(root);
    ASSERT_TRUE(shown(root, "saveNotice"));
    QQuickItem* notice = findItem(root, QStringLiteral("saveNotice"));
    EXPECT_EQ(notice->property("text").toString(), Settings::saveFailedMessage);
    // Right under the page's title, above the first group.
    const QRectF noticeBox = notice->mapRectToScene(notice->boundingRect());
    QQuickItem* firstGroup = findItem(root, QStringLiteral("shortcutGroup"));
    EXPECT_LT(noticeBox.bottom(), firstGroup->mapRectToScene(firstGroup->boundingRect()).top());
    harness->renderToPng(root, QStringLiteral("settings-save-failed"));
    setBurmese(true);
    harness->renderToPng(root, QStringLiteral("settings-save-failed-my"));
    setBurmese(false);

    // Emits the button's signal without going through the pointer. The blocking file is still
    // there, so this retry has to fail and leave the notice up.
    QMetaObject::invokeMethod(findItem(root, QStringLiteral("saveRetry")), "clicked");
    unwritable.sync();
    harness->render(root);
    EXPECT_TRUE(shown(root, "saveNotice")) << "still nowhere to write";

    ASSERT_TRUE(QFile::remove(blocked));
    QMetaObject::invokeMethod(findItem(root, QStringLiteral("saveRetry")), "clicked");
    unwritable.sync();
    harness->render(root);
    EXPECT_FALSE(shown(root, "saveNotice"));
    // A new Settings object reads the file from disk, which shows that the value set before the
    // two failed writes was kept and written in the end.
    EXPECT_EQ(Settings(blocked + QStringLiteral("/settings.json")).boolean(QStringLiteral("pillSounds")),
              false);
    // The settings object is local to this test and is destroyed at its end, before the fixture's
    // destructor, so the page that uses it is taken down here.
    harness.reset();
}

TEST_F(PageViews, TheKeyButtonSwapsItsLabelWhenCaptureStartsAndEnds)
{
    struct Case {
        const char* name;
        bool reduced;
        bool scales;
    };
    // The labels cross-fade in both cases. The scaling is left out with reduced motion, so there
    // the incoming label keeps scale 1 throughout.
    for (const Case c : {Case{"moving", false, true}, Case{"reduced motion", true, false}}) {
        prefs.setReduceMotion(c.reduced);
        QQuickItem* root = loadSettings();
        ASSERT_TRUE(root) << c.name;
        harness->render(root);
        QQuickItem* idle = findItem(root, QStringLiteral("shortcutKeyLabel"));
        QQuickItem* capturing = findItem(root, QStringLiteral("shortcutCaptureLabel"));
        ASSERT_TRUE(idle && capturing) << c.name;
        // Hides the fixture's clock of that name. It is created after the first render and just
        // before the capture starts, so that the swap runs from its beginning on the hand-stepped
        // time.
        std::optional<ManualAnimationDriver> clock;
        clock.emplace();
        shortcut.service->beginCapture();
        clock->step(48);
        EXPECT_TRUE(idle->isVisible() && capturing->isVisible()) << c.name << ": both while they swap";
        EXPECT_LT(idle->opacity(), 1) << c.name;
        EXPECT_GT(capturing->opacity(), 0) << c.name;
        // Compares two truth values: after 48 ms the label has to be below full size if motion is
        // on, and must not be if it is reduced.
        EXPECT_EQ(capturing->scale() < 1, c.scales) << c.name;
        harness->renderToPng(
            root, QStringLiteral("settings-capture-starting-%1").arg(c.reduced ? "reduced" : "moving"));
        clock->step(1200);
        EXPECT_FALSE(idle->isVisible()) << c.name;
        EXPECT_DOUBLE_EQ(capturing->opacity(), 1) << c.name;

        // The way back gets a driver of its own, for the same reason as restartClock above.
        clock.reset();
        clock.emplace();
        shortcut.service->endCapture();
        clock->step(48);
        EXPECT_TRUE(capturing->isVisible()) << c.name << ": the capture label fades out";
        EXPECT_GT(idle->opacity(), 0) << c.name;
        clock->step(1200);
        EXPECT_FALSE(capturing->isVisible()) << c.name;
        EXPECT_DOUBLE_EQ(idle->opacity(), 1) << c.name;
    }
    prefs.setReduceMotion(false);
}

TEST_F(PageViews, SettingsRendersInBothLanguagesAndSchemes)
{
    renderAll([this] { return loadSettings(); }, QStringLiteral("settings"));
    renderAll([this] { return loadSettings({560, 2200}); }, QStringLiteral("settings-narrow"));
    // The last set is drawn with the permission granted, when the accessibility row has another
    // caption, to show how that text fits at the narrow width. The three calls write twelve
    // images.
    accessibility.setEnabled(true);
    renderAll([this] { return loadSettings({560, 2200}); }, QStringLiteral("settings-narrow-allowed"));
}

} // namespace
} // namespace olvarin::test
