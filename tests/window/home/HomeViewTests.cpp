/*
 * Drives the Home page inside the application's main window: entries are added to its history, the
 * page is resized, and QML items are found by object name and read through their properties. The
 * helpers for history and figures go through the Home item, so they need an open window with that
 * page. Count-ups and fades take time and are polled with qWaitFor, and each test ends by
 * expecting no QML warnings. Pictures are saved for viewing and not compared with anything.
 */
#include "window/WindowFixture.h"

#include "core/Uuid.h"
#include "window/history/HistoryPage.h"

#include "design/theme/DesignServices.h"
#include "platform/systemprefs/FakeSystemPrefs.h"
#include "support/TestEnvironment.h"
#include "window/home/HeatmapModel.h"
#include "window/home/HeatmapSquares.h"
#include "window/home/HomeFigures.h"
#include "window/home/HomeMotion.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QUuid>

namespace olvarin::test {
namespace {

using Page = Dictation::Page;

// The Home page in the main window; the window's content starts 224 points
// in (the sidebar), so a page W wide needs a window W + 224 wide.
class HomeView : public WindowFixture {
protected:
    using WindowFixture::WindowFixture;

    // Dereferences the application's window, so it must not be called between closing the window
    // and opening it again.
    QQuickWindow& window() { return *application.mainWindow(); }
    QQuickItem* home() { return find("homeView"); }
    // Reads the history from the page's own property, so entries added by the tests go into the
    // very object the page shows.
    TranscriptHistory* history() { return home()->property("history").value<TranscriptHistory*>(); }

    // Resizing may take a while to reach the page, so its size is polled before a frame is drawn.
    // The function returns void because ASSERT macros require it.
    void showPage(int width, int height)
    {
        window().resize(width + 224, height);
        // The assertion below says how far off the page is when it never fits.
        (void)QTest::qWaitFor(
            [&] { return qAbs(home()->width() - width) < 0.5 && home()->height() == height; }, 2000);
        ASSERT_DOUBLE_EQ(home()->width(), width);
        ASSERT_TRUE(drawFrame());
    }
    // The entry is dated one minute before now, which leaves room for a later one to be newer, as
    // the reopening test needs. Days are counted back on the real clock, not a fake one.
    QUuid addEntry(const QString& text, int daysAgo = 0)
    {
        const TranscriptEntry entry(
            QUuid::createUuid(),
            ReferenceDate::fromDateTime(QDateTime::currentDateTime().addDays(-daysAgo).addSecs(-60)), text,
            12);
        history()->add(entry);
        return entry.id();
    }
    void addWeeks()
    {
        // The step of 1 + day % 3 visits days 0, 1, 3, 4, 6, 7 and so on, leaving every third day
        // empty. A visited day gets day % 5 + 1 entries: day 0 has one, day 4 has five, so the
        // heatmap shows gaps as well as different strengths.
        for (int day = 0; day < 120; day += 1 + day % 3) {
            for (int n = 0; n <= day % 5; ++n)
                addEntry(QStringLiteral("Entry %1 of day %2, a transcript long enough to wrap onto a second "
                                        "line and be cut off at the end of it rather than run on.")
                             .arg(n)
                             .arg(day),
                         day);
        }
    }
    QString render(const QString& name)
    {
        // A frame is drawn before the grab so that changes to language, appearance or data made
        // just before are in the picture. EXPECT is used because ASSERT cannot appear in a
        // function that returns a value.
        EXPECT_TRUE(drawFrame());
        const QImage image = window().grabWindow();
        // The environment variable chooses the output folder; when it is unset or empty, pictures
        // go to "renders" under the working directory.
        QString folder = qEnvironmentVariable("OLVARIN_RENDER_DIR");
        if (folder.isEmpty())
            folder = QStringLiteral("renders");
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    }
    window::home::HomeFigures* figures() { return home()->findChild<window::home::HomeFigures*>(); }
    // Returns the value of the figure's first part, without its unit or any second part. A missing
    // item, map key or list element gives an empty string, so callers can poll this while the page
    // is still being built.
    QString figureValue(int index)
    {
        QQuickItem* figure = find(QStringLiteral("figure%1").arg(index).toLatin1().constData());
        return figure ? figure->property("figure")
                            .toMap()
                            .value("parts")
                            .toList()
                            .value(0)
                            .toMap()
                            .value("value")
                            .toString()
                      : QString();
    }
    // An item that does not exist counts as not shown, so this also works for parts of the page
    // that are created on demand.
    bool shown(const char* name)
    {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
};

TEST_F(HomeView, FirstEntryBringsTheFiguresAndDeletingTheLastBringsTheRowsBack)
{
    ASSERT_TRUE(started);
    ASSERT_TRUE(settlesShown("homeView", true));
    showPage(800, 700);
    EXPECT_TRUE(shown("homeFirstRun"));
    EXPECT_FALSE(shown("homeFigures"));
    EXPECT_FALSE(shown("homeAttention")) << "an empty history asks in the rows, not in the hero";

    const QUuid only = addEntry(QStringLiteral("Hello there"));
    // One drawn frame is enough for the switch; nothing is polled here, so the figures must
    // replace the rows without delay.
    ASSERT_TRUE(drawFrame());
    EXPECT_FALSE(shown("homeFirstRun"));
    EXPECT_TRUE(shown("homeFigures"));
    EXPECT_TRUE(shown("recentRow"));

    history()->deleteEntry(only);
    ASSERT_TRUE(drawFrame());
    EXPECT_TRUE(shown("homeFirstRun"));
    EXPECT_FALSE(shown("homeFigures"));
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(HomeView, TheFiguresCountUpOnceAndAReturnShowsThemAtOnce)
{
    ASSERT_TRUE(started);
    // The two entries hold six and two words on different days, which makes the first figure 8 and
    // the second 2.
    addEntry(QStringLiteral("one two three four five six"));
    addEntry(QStringLiteral("seven eight"), 1);
    ASSERT_TRUE(settlesShown("homeView", true));
    showPage(900, 870);
    // The first figures of the process start from zero and count up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return figureValue(0) == "8"; }, 3000)) << figureValue(0).toStdString();
    EXPECT_EQ(figureValue(1), "2");

    // Leaving for History and returning makes Home appear a second time in the same process, which
    // must not start the count-up again.
    model().setPage(Page::history);
    ASSERT_TRUE(settlesShown("homeView", false));
    model().setPage(Page::home);
    ASSERT_TRUE(settlesShown("homeView", true));
    EXPECT_DOUBLE_EQ(figures()->progress(), 1);
    EXPECT_EQ(figureValue(0), "8");
    // The squares have their own reveal, separate from the figures' progress, so it is checked on
    // its own.
    QQuickItem* heatmap = find("heatmap");
    ASSERT_TRUE(heatmap);
    EXPECT_TRUE(heatmap->property("revealed").toBool()) << "the wave ran again";
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(HomeView, TheCardsStandSideBySideFrom780PointsAndStackBelow)
{
    ASSERT_TRUE(started);
    // Nine entries are more than the seven rows the table expects at most, so the row count is set
    // by the page size and not by a lack of entries.
    for (int i = 0; i < 9; ++i)
        addEntry(QStringLiteral("Entry %1").arg(i), i);
    ASSERT_TRUE(settlesShown("homeView", true));
    struct Case {
        int width;
        int height;
        bool sideBySide;
        int rows;
        double recentWidth;
    };
    // The -1 is a placeholder: when the cards are stacked, the recent card is compared with the
    // activity card's width instead. The last two cases share a width and differ in height,
    // showing that height changes the rows and leaves the card width alone.
    const Case cases[] = {
        {780, 900, true, 5, 330},
        {779, 900, false, 3, -1},
        {1300, 1100, true, 7, 390},
        {1300, 640, true, 3, 390},
    };
    for (const Case& c : cases) {
        showPage(c.width, c.height);
        QQuickItem* activity = find("activityCard");
        QQuickItem* recent = find("recentCard");
        ASSERT_TRUE(activity && recent);
        // Both corners are mapped into the Home item, because positions relative to different
        // parents could not be compared.
        const QPointF a = activity->mapToItem(home(), QPointF(0, 0));
        const QPointF r = recent->mapToItem(home(), QPointF(0, 0));
        EXPECT_EQ(qAbs(a.y() - r.y()) < 0.5, c.sideBySide) << c.width;
        if (c.sideBySide)
            EXPECT_DOUBLE_EQ(recent->width(), c.recentWidth) << c.width;
        else
            EXPECT_DOUBLE_EQ(recent->width(), activity->width()) << c.width;
        // findChildren follows QObject parents, and the rows are not found that way. The count
        // below therefore walks the visual tree through childItems.
        EXPECT_EQ(recent->findChildren<QQuickItem*>(QStringLiteral("recentRow")).size(), 0)
            << "rows are delegates";
        int rows = 0;
        // A std::function is used so that the lambda can call itself by name. Invisible rows are
        // left out of the count.
        std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("recentRow") && item->isVisible())
                ++rows;
            for (QQuickItem* child : item->childItems())
                count(child);
        };
        count(recent);
        EXPECT_EQ(rows, c.rows) << c.width << "x" << c.height;
    }
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(HomeView, PointingAtAPastDayShowsItsBubble)
{
    ASSERT_TRUE(started);
    addEntry(QStringLiteral("today"));
    ASSERT_TRUE(settlesShown("homeView", true));
    showPage(1000, 800);
    auto* heatmap = home()->findChild<window::home::HeatmapModel*>();
    ASSERT_TRUE(heatmap);
    const int last = heatmap->weeks() - 1;
    // Finds today in the last week by moving down until the next day lies in the future. If today
    // is in row 2, day 3 is future and the loop stops at 2; if it is in row 6, the bound ends the
    // loop before day 7 would be read.
    int todayRow = 0;
    while (todayRow < 6 && !heatmap->grid().back().days[size_t(todayRow + 1)].future)
        ++todayRow;
    auto* squares = home()->findChild<window::home::HeatmapSquares*>();
    ASSERT_TRUE(squares);
    // Mouse events take window coordinates, which for an item in a QQuickWindow are its scene
    // coordinates.
    QTest::mouseMove(&window(), squares->mapToScene(squares->centre(last, todayRow)).toPoint());
    // Waits for full opacity, so the picture taken afterwards shows the bubble complete.
    EXPECT_TRUE(QTest::qWaitFor([&] { return find("heatmapBubble")->opacity() == 1; }, 2000));
    EXPECT_EQ(heatmap->hoverColumn(), last);
    render(QStringLiteral("home-hover"));
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(HomeView, TheRecentCardCopiesARowAndOpensHistory)
{
    ASSERT_TRUE(started);
    addEntry(QStringLiteral("Copy me, please"));
    ASSERT_TRUE(settlesShown("homeView", true));
    showPage(1000, 800);
    QQuickItem* copy = find("recentCopy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->property("label").toString(), "Copy transcript");
    // The button rests at 0.6 and must reach 1 after the copy; this reading is the starting point
    // for the wait below.
    EXPECT_DOUBLE_EQ(copy->opacity(), 0.6);
    EXPECT_EQ(find("recentCopied"), nullptr) << "the check is drawn only when a copy happens";
    // Emits the signal directly, with no pointer over the button, so the rise in opacity that
    // follows comes from the copy and not from hovering.
    QMetaObject::invokeMethod(copy, "clicked");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Copy me, please");
    EXPECT_EQ(copy->property("label").toString(), "Copied");
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy->opacity() == 1; }, 2000));
    // The slot and the check are separate items: the slot can be looked up at once, while the
    // check may not exist yet and is tested for null in each poll.
    QQuickItem* checkSlot = find("recentCopiedSlot");
    ASSERT_TRUE(checkSlot);
    EXPECT_TRUE(QTest::qWaitFor([&] { return checkSlot->opacity() == 1; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find("recentCopied") && find("recentCopied")->property("drawn").toBool(); }, 2000));
    // The check goes 1.6 s after the click.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return copy->property("label").toString() == "Copy transcript"; }, 3000));
    // The check item itself must go, not just the label, returning the button to the state seen
    // before the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return find("recentCopied") == nullptr; }, 2000));

    QMetaObject::invokeMethod(find("openHistory"), "clicked");
    EXPECT_EQ(model().page(), Page::history);
    EXPECT_EQ(qmlWarningCount(), 0);
}

// The window closed long enough for the history to rest, a dictation in the
// tray, and the window opened again: every entry is back, the tray's first.
TEST_F(HomeView, ReopenedAfterTheHistoryRestedHomeAndHistoryShowEveryEntryTheTraysFirst)
{
    ASSERT_TRUE(started);
    addEntry(QStringLiteral("one two three four five six"));
    addEntry(QStringLiteral("seven eight"), 1);
    // QPointer turns null when the window object is destroyed, so the wait proves it is gone and
    // not merely hidden.
    QPointer<QQuickWindow> closed = &window();
    closed->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 5000));
    // Taken from the application because the history() helper goes through the Home item, which
    // went with the window.
    TranscriptHistory& history = application.history();
    // What the window closed for the rest's delay leads to.
    history.rest();
    // Nothing was flushed beforehand, so the resting state is waited for instead of expected
    // straight away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.resting(); }, 5000));
    // The two stored entries are out of memory now, so finding them later proves they were read
    // back from storage.
    EXPECT_EQ(history.count(), 0);

    // Added while the history rests, so this entry has to be joined with the two stored ones once
    // they are loaded. Its time is now, a minute after the newest of them, which puts it first.
    model().history().add(HistoryEntry{.id = newUuid(),
                                       .createdAt = QDateTime::currentDateTime(),
                                       .text = QStringLiteral("nine ten eleven"),
                                       .duration = 3,
                                       .originalText = QStringLiteral("nine ten eleven"),
                                       .formattingNote = std::nullopt});
    application.openMainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !history.loading(); }, 10000));
    ASSERT_TRUE(settlesShown("homeView", true));
    showPage(900, 870);
    // Six, two and three words make 11, and there are three transcripts. The value is polled
    // because it may still be counting up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return figureValue(0) == "11"; }, 3000))
        << figureValue(0).toStdString();
    EXPECT_EQ(figureValue(1), "3");
    ASSERT_TRUE(find("recentText"));
    EXPECT_EQ(find("recentText")->property("text").toString(), "nine ten eleven");

    model().setPage(Page::history);
    ASSERT_TRUE(settlesShown("historyView", true));
    auto* page = window().findChild<HistoryPage*>(QStringLiteral("historyPage"));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->feed()->count(), 3);
    // The feed runs from newest to oldest: the tray's entry at 0, today's earlier one at 1 and
    // yesterday's at 2.
    EXPECT_EQ(page->feed()->entryAt(0).text(), "nine ten eleven");
    EXPECT_EQ(page->feed()->entryAt(2).text(), "seven eight");
    EXPECT_FALSE(shown("noDictations"));
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(HomeView, RendersEmptyAndFullInEverySizeLanguageAndScheme)
{
    ASSERT_TRUE(started);
    ASSERT_TRUE(settlesShown("homeView", true));
    // The empty page has to come first, because addWeeks fills the history and nothing here clears
    // it. Two fill states, four sizes, two appearances and two languages give 32 pictures.
    for (const bool full : {false, true}) {
        if (full) {
            addWeeks();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    // The heatmap is looked up again in each poll and checked for null, since it
                    // may not exist until the first entries bring the figures.
                    QQuickItem* heatmap = find("heatmap");
                    return figures() && figures()->progress() == 1 && heatmap &&
                           heatmap->property("revealed").toBool();
                },
                10000))
                << "the figures count up and the squares arrive before the pictures";
        }
        // The sizes include both sides of the width limit: 779 stacks the cards and 780 sets them
        // side by side.
        for (const QSize size : {QSize(780, 640), QSize(779, 870), QSize(780, 1100), QSize(1200, 870)}) {
            showPage(size.width(), size.height());
            for (const char* appearance : {"light", "dark"}) {
                application.settings().setValue(QStringLiteral("appearance"),
                                                QString::fromLatin1(appearance));
                for (const AppLanguage language : {AppLanguage::english, AppLanguage::burmese}) {
                    application.localization().setLanguage(language);
                    render(QStringLiteral("home-%1-%2x%3-%4-%5")
                               .arg(full ? QStringLiteral("full") : QStringLiteral("empty"))
                               .arg(size.width())
                               .arg(size.height())
                               .arg(QString::fromLatin1(appearance))
                               .arg(rawValue(language)));
                }
            }
        }
    }
    application.localization().setLanguage(AppLanguage::english);
    EXPECT_EQ(qmlWarningCount(), 0);
}

TEST_F(HomeView, RendersMidCountUp)
{
    ASSERT_TRUE(started);
    ASSERT_TRUE(settlesShown("homeView", true));
    showPage(1000, 870);
    // Entries are added after the empty page has settled, so the count-up starts in full view.
    addWeeks();
    // The picture is for the eye; how far the count-up has run when it is
    // taken depends on the machine's speed, so nothing here times it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return figures()->progress() > 0; }, 5000));
    render(QStringLiteral("home-count-up"));
    EXPECT_EQ(qmlWarningCount(), 0);
}

// The Home page on a desktop that asks for reduced motion.
class ReducedMotionHome : public HomeView {
protected:
    // The setup callback swaps the preferences in a local services value, so handTo is needed to
    // give the changed set back to the engine. It runs as part of building the fixture, before a
    // test looks at the page.
    ReducedMotionHome()
        : HomeView([](Application& application) {
              design::DesignServices services = design::DesignServices::of(&application.engine());
              services.systemPrefs = &reducedPrefs();
              design::DesignServices::handTo(application.engine(), services);
          })
    {
    }
    // Static, so the callback can use it without a fixture object, and the function-local instance
    // outlives every application that holds its address.
    static FakeSystemPrefs& reducedPrefs()
    {
        static FakeSystemPrefs prefs;
        prefs.setReduceMotion(true);
        return prefs;
    }
};

TEST_F(ReducedMotionHome, TheFiguresStandAtOnceAndTheSquaresFadeInWithoutTheWave)
{
    ASSERT_TRUE(started);
    addEntry(QStringLiteral("one two three four five six"));
    addEntry(QStringLiteral("seven eight"), 1);
    // Home is left and entered again after the entries are in, so it appears with figures to show.
    model().setPage(Page::history);
    ASSERT_TRUE(settlesShown("homeView", false));
    model().setPage(Page::home);
    // Waits for the items to exist and not for them to settle, so the progress below is read
    // early. home() is tested first because figures() dereferences it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return home() && figures(); }, 3000));
    // The first appearance of the process, yet no count-up.
    EXPECT_DOUBLE_EQ(figures()->progress(), 1);
    EXPECT_EQ(figureValue(0), "8");
    auto* squares = home()->findChild<window::home::HeatmapSquares*>();
    ASSERT_TRUE(squares);
    EXPECT_TRUE(squares->reduceMotion());
    QQuickItem* heatmap = find("heatmap");
    ASSERT_TRUE(heatmap);
    // The reveal must use the length meant for reduced motion; the squares still fade in, which is
    // why revealed is polled and not expected at once.
    EXPECT_DOUBLE_EQ(heatmap->property("revealEnd").toDouble(), window::home::HomeMotion::revealLength(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return heatmap->property("revealed").toBool(); }, 1000));
    EXPECT_EQ(qmlWarningCount(), 0);
}

} // namespace
} // namespace olvarin::test
