/*
 * Switches pages through the model and checks which page views are visible, kept or rebuilt. Each
 * test sets a page, waits for the named view to settle, and only then looks at the items, because
 * a page change takes time to finish. Guarded pointers tell a view that was destroyed from one
 * that was merely hidden.
 */
#include "WindowFixture.h"

namespace olvarin::test {
namespace {

using Page = Dictation::Page;

class PageStack : public WindowFixture {};

TEST_F(PageStack, ShowsTheChosenPageAndOnlyIt)
{
    ASSERT_TRUE(started);
    const std::pair<Page, const char*> pages[] = {
        {Page::home, "homeView"},
        {Page::history, "historyView"},
        {Page::dictionary, "dictionaryView"},
        {Page::settings, "settingsView"},
        {Page::tests, "testRecordingsView"},
    };
    for (const auto& [page, name] : pages) {
        model().setPage(page);
        ASSERT_TRUE(settlesShown(name, true)) << name;
        for (const auto& [other, otherName] : pages) {
            if (other != page) {
                EXPECT_TRUE(settlesShown(otherName, false)) << name << " shows " << otherName;
            }
        }
    }
}

TEST_F(PageStack, HistoryIsKeptWhileHomeIsMadeAfreshOnEachVisit)
{
    ASSERT_TRUE(started);
    model().setPage(Page::home);
    ASSERT_TRUE(settlesShown("homeView", true));
    QPointer<QQuickItem> home = find("homeView");
    QPointer<QQuickItem> history = find("historyView");
    ASSERT_TRUE(history);
    // History is there, hidden, before it is ever chosen.
    EXPECT_FALSE(history->isVisible());

    model().setPage(Page::history);
    ASSERT_TRUE(settlesShown("historyView", true));
    EXPECT_EQ(find("historyView"), history.data());
    // The guarded pointer turns null only when its item is destroyed, so hiding the home view
    // would not pass. The wait allows for a deletion that comes after the history view has
    // settled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return home.isNull(); }, 2000));

    model().setPage(Page::home);
    ASSERT_TRUE(settlesShown("homeView", true));
    EXPECT_NE(find("homeView"), nullptr);
    EXPECT_EQ(find("historyView"), history.data());
    EXPECT_FALSE(history->isEnabled());
}

TEST_F(PageStack, AQuickReturnStillMakesThePageAnew)
{
    ASSERT_TRUE(started);
    model().setPage(Page::dictionary);
    ASSERT_TRUE(settlesShown("dictionaryView", true));
    QPointer<QQuickItem> first = find("dictionaryView");
    model().setPage(Page::history);
    model().setPage(Page::dictionary); // still fading out
    ASSERT_TRUE(settlesShown("dictionaryView", true));
    // Null here means that the view now shown is another object with the same name.
    EXPECT_TRUE(first.isNull());
}

} // namespace
} // namespace olvarin::test
