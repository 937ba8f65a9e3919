/*
 * Checks the model behind the dictionary page against a WordDictionary kept in a file: filtering
 * and searching, adding, moving between the input fields, removing, and which words count as newly
 * arrived. The fixture fills the store through given() and learned(), the tests then change the
 * page's filter, query or input text, and the results are read from the page and from the store
 * behind it.
 */
#include "pages/dictionary/DictionaryPage.h"

#include "platform/spelling/FixedEnglishWords.h"
#include "stores/WordDictionary.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

using pages::DictionaryPage;
using Filter = DictionaryPage::Filter;
using Field = DictionaryPage::Field;

class DictionaryPageTest : public ::testing::Test {
protected:
    DictionaryPageTest()
    {
        // The tests use one path, so a file left by an earlier test has to go before the store is
        // created; otherwise its words could turn up in this one.
        QFile::remove(path);
        store = std::make_unique<WordDictionary>(path, clock, english);
        page.setDictionary(store.get());
    }

    // Adds words from the front, like the store does: the last given shows first.
    void given(std::initializer_list<std::pair<QString, QString>> words)
    {
        // ASSERT_TRUE in a helper returns from the helper alone, so the test goes on after a
        // refused word, though it is marked as failed.
        for (const auto& [word, heard] : words)
            ASSERT_TRUE(store->add(word, heard));
    }
    void learned(const QString& wrong, const QString& right) { ASSERT_TRUE(store->learn(wrong, right)); }

    QStringList shownWords() const
    {
        QStringList words;
        for (const DictionaryWord& entry : page.shown())
            words << entry.word;
        return words;
    }

    // Order counts: path, clock and english are handed to the store, and page, which is given a
    // pointer to the store, is declared last so that it is destroyed first.
    const QString path = processRoot() + QStringLiteral("/dictionary-page.json");
    FakeClock clock;
    FixedEnglishWords english{QStringList{QStringLiteral("the"), QStringLiteral("meet")}};
    std::unique_ptr<WordDictionary> store;
    DictionaryPage page;
};

TEST_F(DictionaryPageTest, ShownFollowsTheFilterAndTheSearchInStoredOrder)
{
    given({{"Café Nyein", "cafe nain"}, {"Thandar", ""}, {"မင်္ဂလာ", "မဂ်လာ"}, {"Zawgyi", "zaw ji"}});
    learned(QStringLiteral("meet Aung Kyaw"), QStringLiteral("meet Aung Kyawe"));
    // The store decides which part of the correction becomes a word, so the test reads it back
    // instead of assuming it.
    const QString learnedWord = page.shown().front().word;
    ASSERT_TRUE(page.shown().front().autoAdded);

    struct Case {
        const char* name;
        Filter filter;
        QString query;
        QStringList shown;
    };
    // Stored order is newest first, so Café Nyein, given first, comes last. A query is matched
    // without regard to outer spaces, case and Latin accents, also inside heard forms: " NAIN "
    // finds cafe nain, and "w j" finds zaw ji because the space inside counts. Myanmar signs do
    // count, so a query without them finds nothing.
    const std::vector<Case> cases{
        {"all", Filter::all, "", {learnedWord, "Zawgyi", "မင်္ဂလာ", "Thandar", "Café Nyein"}},
        {"only spaces filter nothing",
         Filter::all,
         "   ",
         {learnedWord, "Zawgyi", "မင်္ဂလာ", "Thandar", "Café Nyein"}},
        {"auto-added", Filter::autoAdded, "", {learnedWord}},
        {"added by hand", Filter::manual, "", {"Zawgyi", "မင်္ဂလာ", "Thandar", "Café Nyein"}},
        {"case and accents", Filter::all, "CAFE", {"Café Nyein"}},
        {"a heard-as form", Filter::all, " NAIN ", {"Café Nyein"}},
        {"a heard form with its space", Filter::all, "w j", {"Zawgyi"}},
        {"Myanmar in a heard form", Filter::all, "မဂ်", {"မင်္ဂလာ"}},
        {"Myanmar signs are not dropped", Filter::all, "မငလာ", {}},
        {"filter and search together", Filter::autoAdded, "thandar", {}},
    };
    for (const Case& c : cases) {
        page.setFilter(c.filter);
        page.setQuery(c.query);
        EXPECT_EQ(shownWords(), c.shown) << c.name;
    }
}

TEST_F(DictionaryPageTest, AddClearsTheBarOnlyWhenTheWordIsInTheDictionaryAfterwards)
{
    given({{"Aung Kyaw", ""}, {"Thandar", "tan da"}});
    struct Case {
        const char* name;
        QString word;
        QString heard;
        bool added;
        QStringList heardAfter;
    };
    const QString long61(61, QLatin1Char('a'));
    const QString long60(60, QLatin1Char('b'));
    // The cases run on one store, so heardAfter is the state built up so far: the second adds tan
    // dar, with its double space reduced to one, and the later ones must leave both forms as they
    // are. A word of 60 characters is accepted and one of 61 refused.
    const std::vector<Case> cases{
        {"existing word, known form", "Thandar", "tan da", true, {"tan da"}},
        {"existing word, new form", " Thandar ", "tan  dar", true, {"tan da", "tan dar"}},
        {"existing word, form same as the word", "Thandar", "THAN DAR", true, {"tan da", "tan dar"}},
        {"double spaces: the word as the store keeps it", "Aung  Kyaw", "", true, {"tan da", "tan dar"}},
        {"61 characters in the heard form of a known word", "Thandar", long61, false, {"tan da", "tan dar"}},
        {"61 characters in the word", long61, "", false, {"tan da", "tan dar"}},
        {"60 characters are fine", long60, "", true, {"tan da", "tan dar"}},
    };
    for (const Case& c : cases) {
        page.setWord(c.word);
        page.setHeard(c.heard);
        EXPECT_EQ(page.add(), c.added) << c.name;
        EXPECT_EQ(page.word().isEmpty(), c.added) << c.name;
        // After a refusal the typed heard form stays in the bar; it is empty then just if nothing
        // was typed.
        EXPECT_EQ(page.heard().isEmpty(), c.added || c.heard.isEmpty()) << c.name;
        // Searched anew each time, because a new word goes in at the front and moves Thandar.
        const auto& words = store->words();
        const auto thandar = std::find_if(words.begin(), words.end(),
                                          [](const DictionaryWord& w) { return w.word == "Thandar"; });
        ASSERT_NE(thandar, words.end());
        EXPECT_EQ(thandar->heardAs, c.heardAfter) << c.name;
    }
}

TEST_F(DictionaryPageTest, AddingByHandLeavesTheAutoFilterForAllAndKeepsTheOthers)
{
    // The auto filter would hide a word added by hand, so a successful add switches it to all; the
    // other two filters show the new word and stay.
    for (const auto& [before, after] :
         std::vector<std::pair<Filter, Filter>>{{Filter::autoAdded, Filter::all},
                                                {Filter::manual, Filter::manual},
                                                {Filter::all, Filter::all}}) {
        page.setFilter(before);
        page.setWord(QStringLiteral("Word %1").arg(int(before)));
        ASSERT_TRUE(page.add());
        EXPECT_EQ(page.filter(), after);
    }
    // A refused add changes no filter.
    page.setFilter(Filter::autoAdded);
    page.setWord(QString(61, QLatin1Char('x')));
    EXPECT_FALSE(page.add());
    EXPECT_EQ(page.filter(), Filter::autoAdded);
}

TEST_F(DictionaryPageTest, ReturnMovesOnFromAnEmptyHeardFieldAndOtherwiseAdds)
{
    struct Case {
        const char* name;
        Field field;
        QString word;
        QString heard;
        Field next;
        bool added;
    };
    // An empty heard field and one with spaces differ: the first moves the focus on, the second
    // counts as filled and adds. For the word, a single space counts as no word. Field::none comes
    // back where nothing was added and the focus has nowhere to go.
    const std::vector<Case> cases{
        {"word field, heard empty: on to the heard field", Field::word, "Kyaw", "", Field::heard, false},
        {"word field, heard only spaces: adds", Field::word, "Kyaw", "  ", Field::word, true},
        {"heard field: adds", Field::heard, "Mya", "", Field::word, true},
        {"heard field, no word: nothing", Field::heard, " ", "mya", Field::none, false},
        {"word field, refused: focus stays", Field::word, QString(61, 'k'), "k", Field::none, false},
        {"the search field has no submit", Field::search, "Hla", "hla", Field::none, false},
    };
    for (const Case& c : cases) {
        page.setWord(c.word);
        page.setHeard(c.heard);
        const int before = int(store->words().size());
        EXPECT_EQ(page.submit(c.field), c.next) << c.name;
        EXPECT_EQ(int(store->words().size()) - before, c.added ? 1 : 0) << c.name;
    }
}

TEST_F(DictionaryPageTest, OnlyWordsThatCameIntoViewWithTheLastChangeArrive)
{
    given({{"Thandar", ""}, {"Zawgyi", ""}});
    learned(QStringLiteral("meet Aung Kyaw"), QStringLiteral("meet Aung Kyawe"));
    const auto idOf = [&](const QString& word) {
        for (const DictionaryWord& entry : store->words()) {
            if (entry.word == word)
                return entry.id.toString(QUuid::WithoutBraces);
        }
        return QString();
    };
    const QString learnedWord = store->words().front().word;
    // Walks the store, newest first, and so lists the arrived words in that order whatever the
    // page's filter is.
    const auto arrivals = [&] {
        QStringList words;
        for (const DictionaryWord& entry : store->words()) {
            if (page.arrived(idOf(entry.word)))
                words << entry.word;
        }
        return words;
    };
    // A page opened on a full store shows its words without arrivals.
    DictionaryPage opened;
    opened.setDictionary(store.get());
    for (const DictionaryWord& entry : store->words())
        EXPECT_FALSE(opened.arrived(entry.id.toString(QUuid::WithoutBraces))) << entry.word.toStdString();

    struct Step {
        const char* name;
        std::function<void()> change;
        QStringList arrived;
    };
    // Each step starts from the view the last one left. Mya is added while the search for zaw is
    // on and stays hidden; clearing it brings Mya, the learned word and Thandar, but not Zawgyi,
    // which was in view all along. Removing a word brings nothing in and also ends the arrival of
    // Nandar.
    const Step steps[] = {
        {"the auto filter hides the words added by hand", [&] { page.setFilter(Filter::autoAdded); }, {}},
        {"back to all, they come back", [&] { page.setFilter(Filter::all); }, {"Zawgyi", "Thandar"}},
        {"a search narrows", [&] { page.setQuery(QStringLiteral("zaw")); }, {}},
        {"a new word that does not match stays out",
         [&] {
             given({{"Mya", ""}});
         },
         {}},
        {"clearing the search", [&] { page.setQuery(QString()); }, {"Mya", learnedWord, "Thandar"}},
        {"a word added",
         [&] {
             given({{"Nandar", ""}});
         },
         {"Nandar"}},
        {"a word removed", [&] { page.removeWord(idOf(QStringLiteral("Thandar"))); }, {}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(arrivals(), step.arrived) << step.name;
    }
    EXPECT_FALSE(page.isShown(idOf(QStringLiteral("Thandar"))));
    EXPECT_TRUE(page.isShown(idOf(QStringLiteral("Nandar"))));
}

TEST_F(DictionaryPageTest, RemovingTheLastWordEmptiesTheStoreButKeepsTheFilter)
{
    given({{"Thandar", "tan da"}});
    page.setFilter(Filter::manual);
    page.setQuery(QStringLiteral("nothing like it"));
    // hasWords() looks at the store and shownCount() at the view, so the two differ when the
    // search matches nothing.
    EXPECT_TRUE(page.hasWords());
    EXPECT_EQ(page.shownCount(), 0);
    const QString id = store->words().front().id.toString(QUuid::WithoutBraces);
    // The word is named by its id, so its heard form can be removed even while the search hides
    // it.
    page.removeHeard(QStringLiteral("tan da"), id);
    EXPECT_TRUE(store->words().front().heardAs.isEmpty());
    page.removeWord(id);
    EXPECT_FALSE(page.hasWords());
    EXPECT_EQ(page.filter(), Filter::manual);
}

} // namespace
} // namespace olvarin::test
