#include "WindowFixture.h"
#include "design/ManualAnimationDriver.h"

#include "core/ReferenceDate.h"

#include <QQuickWindow>
#include <QUuid>

namespace olvarin::test {
namespace {

using Page = Dictation::Page;

// The main window driven with the keyboard alone.
class KeyboardWalk : public WindowFixture {
protected:
    using WindowFixture::WindowFixture;

    QQuickWindow& window() { return *application.mainWindow(); }
    QQuickItem* focused() { return window().activeFocusItem(); }

    // Presses a key as a person does, then lets the window play what the
    // key set off and draw it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(&window(), key, modifiers);
        playAnimations(400);
        window().grabWindow();
        QCoreApplication::processEvents();
    }
    // Tabs on until the focus is on the named control; false when a whole
    // round of the window does not reach it.
    bool tabTo(const char* name)
    {
        for (int step = 0; step < 80; ++step) {
            press(Qt::Key_Tab);
            if (focused() && focused()->objectName() == QLatin1String(name))
                return true;
        }
        return false;
    }
    void showPage(Page page)
    {
        model().setPage(page);
        playAnimations(800);
        window().grabWindow();
        QCoreApplication::processEvents();
    }

    // The part of an item a person sees: cut by every clipping item above
    // it and the window, empty when it or an item above it is hidden or
    // transparent.
    QRectF shownPart(QQuickItem* item)
    {
        QRectF shown = item->mapRectToScene(item->boundingRect());
        for (QQuickItem* above = item; above; above = above->parentItem()) {
            if (!above->isVisible() || above->opacity() == 0)
                return {};
            if (above != item && above->clip())
                shown = shown.intersected(above->mapRectToScene(above->boundingRect()));
        }
        return shown.intersected(QRectF(0, 0, window().width(), window().height()));
    }
    bool wholeInView(QQuickItem* item)
    {
        const QRectF whole = item->mapRectToScene(item->boundingRect());
        const QRectF shown = shownPart(item);
        return !shown.isEmpty() && shown.height() >= whole.height() - 0.5 &&
               shown.width() >= whole.width() - 0.5;
    }
};

class HistoryKeyboard : public KeyboardWalk {
protected:
    HistoryKeyboard()
    {
        if (!started)
            return;
        window().resize(1000, 720);
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 5; ++i) {
            application.history().add(TranscriptEntry{
                QUuid::createUuid(), ReferenceDate::fromDateTime(now.addSecs(-600 * (i + 1))),
                QStringLiteral("Dictation number %1").arg(i), 4.2, std::nullopt, std::nullopt});
        }
        showPage(Page::history);
    }
    QObject* entryMenu() { return find("historyView")->findChild<QObject*>(QStringLiteral("entryMenu")); }
    bool menuOpen() { return entryMenu()->property("visible").toBool(); }
    QString newestText() { return application.history().entries().front().text(); }
};

TEST_F(HistoryKeyboard, SearchMenuAndEditorWorkFromTheKeyboardAndKeepTheFocusInTheRow)
{
    ASSERT_TRUE(started);
    ASSERT_TRUE(tabTo("searchInput")) << "Tab reaches the search field";
    ASSERT_TRUE(tabTo("moreButton"));
    QQuickItem* more = focused();

    // The row's menu opens with Space and closes with Escape, leaving the
    // keyboard on the button that opened it.
    press(Qt::Key_Space);
    ASSERT_TRUE(menuOpen());
    press(Qt::Key_Escape);
    EXPECT_FALSE(menuOpen());
    EXPECT_EQ(focused(), more) << "Escape left the focus on "
                               << (focused() ? focused()->metaObject()->className() : "nothing");
    // The arrow keys do not take it to a row, which shows no focus.
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), more) << "the arrows left the focus on "
                               << (focused() ? focused()->metaObject()->className() : "nothing");

    // Edit from the menu: the text takes the keys, Tab goes on to Cancel and
    // Save instead of typing a tab, and Space on Save writes the edit and
    // leaves the keyboard on the row's More button, in view.
    press(Qt::Key_Space);
    press(Qt::Key_Down);
    ASSERT_EQ(focused()->property("text").toString(), QStringLiteral("Edit"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused()->objectName(), QStringLiteral("transcriptEditor"));
    press(Qt::Key_X);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused()->objectName(), QStringLiteral("cancelButton"));
    press(Qt::Key_Tab);
    ASSERT_EQ(focused()->objectName(), QStringLiteral("saveButton"));
    press(Qt::Key_Space);
    EXPECT_EQ(newestText(), QStringLiteral("xDictation number 0"))
        << "the edit is saved as typed, without a tab";
    EXPECT_EQ(focused(), more);
    EXPECT_TRUE(wholeInView(more));

    // Cancel from the keyboard throws the draft away and also leaves the
    // keyboard on More.
    press(Qt::Key_Space);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(focused()->objectName(), QStringLiteral("transcriptEditor"));
    press(Qt::Key_Y);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused()->objectName(), QStringLiteral("cancelButton"));
    press(Qt::Key_Space);
    EXPECT_EQ(find("transcriptEditor"), nullptr) << "Cancel closes the editor";
    EXPECT_EQ(newestText(), QStringLiteral("xDictation number 0"));
    EXPECT_EQ(focused(), more);
}

// The entry a control belongs to, empty when it is in no row.
QString entryOf(QQuickItem* item)
{
    for (; item; item = item->parentItem()) {
        const QVariant id = item->property("entryId");
        if (id.isValid())
            return id.toString();
    }
    return {};
}

// Deleting a dictation from its row's menu leaves the keyboard on the row
// that takes its place, or on the new last row, rather than nowhere.
TEST_F(HistoryKeyboard, DeletingFromTheMenuLeavesTheFocusOnTheNextRow)
{
    ASSERT_TRUE(started);
    struct Case {
        const char* name;
        int moreButtons;  // the row, by the More buttons Tab passes
        int focusedAfter; // the entry, counted from the newest, that has the focus after
    };
    // Five rows, then four.
    for (const Case& c : {Case{"second row", 2, 1}, Case{"last row", 4, 2}}) {
        ASSERT_TRUE(tabTo("searchInput")) << c.name;
        for (int i = 0; i < c.moreButtons; ++i)
            ASSERT_TRUE(tabTo("moreButton")) << c.name;
        const qsizetype before = application.history().entries().size();
        press(Qt::Key_Space);
        ASSERT_TRUE(menuOpen()) << c.name;
        for (int step = 0; step < 4 && focused()->property("text").toString() != QStringLiteral("Delete");
             ++step)
            press(Qt::Key_Down);
        press(Qt::Key_Return);
        ASSERT_EQ(application.history().entries().size(), before - 1) << c.name;
        ASSERT_LT(c.focusedAfter, before - 1);
        ASSERT_TRUE(focused()) << c.name;
        EXPECT_EQ(focused()->objectName(), QStringLiteral("moreButton"))
            << c.name << ": the focus is on " << focused()->metaObject()->className();
        EXPECT_EQ(entryOf(focused()),
                  application.history().entries()[size_t(c.focusedAfter)].id().toString(QUuid::WithoutBraces))
            << c.name;
        EXPECT_TRUE(wholeInView(focused())) << c.name;
    }
}

// The explanation behind the Voice tests page's info button opens with
// Space and closes with Escape, leaving the keyboard on the button.
TEST_F(KeyboardWalk, TheInfoPopoverClosesWithEscapeBackToItsButton)
{
    ASSERT_TRUE(started);
    window().resize(1000, 720);
    showPage(Page::tests);
    QQuickItem* info = find("packInfo");
    ASSERT_TRUE(info);
    QQuickItem* button = nullptr;
    for (int step = 0; step < 40 && !button; ++step) {
        press(Qt::Key_Tab);
        if (focused() && info->isAncestorOf(focused()))
            button = focused();
    }
    ASSERT_TRUE(button) << "Tab reaches the info button";
    press(Qt::Key_Space);
    ASSERT_TRUE(info->property("shown").toBool());
    press(Qt::Key_Escape);
    EXPECT_FALSE(info->property("shown").toBool()) << "Escape closes the explanation";
    EXPECT_EQ(focused(), button);
}

// The sidebar's rows and its Settings button take Return and Enter as they
// take Space.
TEST_F(KeyboardWalk, TheSidebarChangesThePageWithReturnEnterAndSpace)
{
    ASSERT_TRUE(started);
    struct Case {
        const char* button;
        Qt::Key key;
        Page page;
    };
    for (const Case& c : {Case{"dictionaryRow", Qt::Key_Return, Page::dictionary},
                          Case{"settingsButton", Qt::Key_Enter, Page::settings},
                          Case{"historyRow", Qt::Key_Space, Page::history}}) {
        ASSERT_TRUE(tabTo(c.button)) << c.button;
        press(c.key);
        EXPECT_EQ(model().page(), c.page) << c.button;
    }
}

// The sidebar's appearance picker, opened with Space on its option, is
// walked by Tab from left to right, as its options stand.
TEST_F(KeyboardWalk, TabGoesThroughTheOpenAppearancePickerFromLeftToRight)
{
    ASSERT_TRUE(started);
    ASSERT_TRUE(tabTo("themeOption_system"));
    press(Qt::Key_Space);
    ASSERT_TRUE(tabTo("settingsButton"));
    QStringList options;
    qreal lastX = -1;
    for (press(Qt::Key_Tab); focused() && focused()->objectName().startsWith(QLatin1String("themeOption_"));
         press(Qt::Key_Tab)) {
        const qreal x = focused()->mapToScene(QPointF(0, 0)).x();
        options << focused()->objectName();
        EXPECT_GT(x, lastX) << "Tab went left to " << focused()->objectName().toStdString();
        lastX = x;
        ASSERT_LT(options.size(), 4);
    }
    EXPECT_EQ(options.size(), 3) << options.join(QLatin1Char(' ')).toStdString();
}

// Every control Tab reaches in a scrolling page shows whole: the page
// scrolls to bring one below the fold into view.
TEST_F(KeyboardWalk, TabShowsEveryControlItReachesOnTheScrollingPages)
{
    ASSERT_TRUE(started);
    window().resize(880, 600);
    struct Case {
        const char* name;
        Page page;
        const char* scroller;
    };
    const Case cases[] = {
        {"Home", Page::home, "homeScroll"},
        {"Settings", Page::settings, "settingsScroller"},
        {"Voice tests", Page::tests, "testsScroll"},
    };
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::burmese}) {
        application.localization().setLanguage(language);
        for (const Case& c : cases) {
            const std::string where = std::string(c.name) + ", " + rawValue(language).toStdString();
            showPage(c.page);
            QQuickItem* scroller = find(c.scroller);
            ASSERT_TRUE(scroller) << where;
            ASSERT_TRUE(tabTo("settingsButton")) << where;
            int reached = 0;
            for (int step = 0; step < 60; ++step) {
                press(Qt::Key_Tab);
                QQuickItem* item = focused();
                ASSERT_TRUE(item) << where << ", step " << step << ": the focus went nowhere";
                if (!scroller->isAncestorOf(item))
                    continue;
                ++reached;
                EXPECT_TRUE(wholeInView(item))
                    << where << ", step " << step << ": Tab reached " << item->objectName().toStdString()
                    << " \"" << item->property("text").toString().toStdString()
                    << "\", which shows only in part or not at all";
            }
            EXPECT_GT(reached, 0) << where << ": Tab reaches the page";
        }
    }
    application.localization().setLanguage(AppLanguage::english);
}

// The onboarding's practice step, whose buttons stand at the foot of the
// window: in Burmese, taller, they fall below it at the smallest size.
class PracticeKeyboard : public KeyboardWalk {
protected:
    PracticeKeyboard()
        : KeyboardWalk([](Application& application) {
              application.settings().setValue(QStringLiteral("onboardingDone"), false);
              application.settings().setValue(QStringLiteral("onboardingStep"), 4);
          })
    {
    }
};

TEST_F(PracticeKeyboard, TabShowsTheStepsButtonsInBothLanguages)
{
    ASSERT_TRUE(started);
    window().resize(880, 600);
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::burmese}) {
        application.localization().setLanguage(language);
        playAnimations(1500);
        window().grabWindow();
        QStringList reached;
        for (int step = 0; step < 6; ++step) {
            press(Qt::Key_Tab);
            QQuickItem* item = focused();
            ASSERT_TRUE(item) << rawValue(language).toStdString() << ", step " << step;
            reached << item->objectName();
            EXPECT_TRUE(wholeInView(item))
                << rawValue(language).toStdString() << ", step " << step << ": Tab reached "
                << item->objectName().toStdString() << ", which lies outside the window";
        }
        EXPECT_TRUE(reached.contains(QStringLiteral("stepBack")) &&
                    reached.contains(QStringLiteral("stepSecondary")))
            << reached.join(QLatin1Char(' ')).toStdString();
    }
    application.localization().setLanguage(AppLanguage::english);
}

} // namespace
} // namespace olvarin::test
