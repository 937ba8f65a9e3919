/*
 * Starts the application inside the test process and looks at its main window: its identity, the
 * language of its texts, the choice between onboarding and main content, the moment the history is
 * read, and the release of a closed window. What a start decides on, the settings and the history
 * file, is put in place before start(). What follows later, such as fades, reads and the deletion
 * of windows, is awaited on the event loop. Worker threads, files and the language outlive a
 * single Application, so the tests set or restore what they depend on.
 */
#include "app/Application.h"
#include "stores/TranscriptHistory.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <utility>

#include <QCoreApplication>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace olvarin;

TEST(MainWindow, OpensWithItsIdentifierTitleAndSizes)
{
    Application application(false);
    ASSERT_TRUE(application.start());
    auto* window = qobject_cast<QQuickWindow*>(application.engine().rootObjects().first());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), QStringLiteral("main"));
    EXPECT_EQ(window->title(), QStringLiteral("Olvarin"));
    EXPECT_EQ(window->size(), QSize(1060, 720));
    EXPECT_EQ(window->minimumSize(), QSize(880, 600));
}

TEST(Application, QmlTextsFollowTheInterfaceLanguage)
{
    Application application(false);
    // start() is not called: the language change alone has to reach QCoreApplication::translate,
    // the lookup behind qsTr in QML.
    application.localization().setLanguage(AppLanguage::burmese);
    const QString home = QCoreApplication::translate("Sidebar", "Home");
    // translate() gives back the source text when it finds no translation, so a result other than
    // "Home" shows that one was found. The next line ties it to the text C++ code gets.
    EXPECT_NE(home, QStringLiteral("Home"));
    EXPECT_EQ(home, tr(QStringLiteral("Home")));
    application.localization().setLanguage(AppLanguage::english);
    EXPECT_EQ(QCoreApplication::translate("Sidebar", "Home"), QStringLiteral("Home"));
}

namespace {

// Each case starts as a new user: no onboarding done, no history.
class FirstLaunch : public ::testing::Test {
protected:
    // Runs before each case, so a history written by an earlier one cannot decide the view. The
    // settings are left alone, which is why each test sets or removes "onboardingDone" itself.
    FirstLaunch() { QFile::remove(TranscriptHistory::defaultFilePath()); }

    // To be called before start(). A failed ASSERT returns from this helper only, so callers wrap
    // it in ASSERT_NO_FATAL_FAILURE to stop as well.
    static void writeHistoryOfOneDictation()
    {
        QDir().mkpath(QFileInfo(TranscriptHistory::defaultFilePath()).path());
        QFile history(TranscriptHistory::defaultFilePath());
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
        history.write(
            R"({"version":1,"entries":[{"id":"5F0C3F2A-3C5B-4E7A-9C55-1B6B7C3D2E10","createdAt":790000000,"text":"Earlier words"}]})");
        history.close();
    }

    // Searches the window's whole object tree; null when nothing there has the name and type. The
    // window must exist, so start() comes first.
    static QQuickItem* find(Application& application, const char* name)
    {
        return application.mainWindow()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    static bool shows(Application& application, const char* name)
    {
        // isVisible() takes hidden parents into account, but opacity() is the item's own. While
        // one view fades into the other both count as shown, and a view stops counting only at
        // opacity 0.
        QQuickItem* item = find(application, name);
        return item && item->isVisible() && item->opacity() > 0;
    }
};

} // namespace

TEST_F(FirstLaunch, EmptyHistoryShowsTheOnboardingUntilItIsFinished)
{
    Application application(false);
    application.settings().remove(QStringLiteral("onboardingDone"));
    // At the closing step, quietly.
    application.settings().setValue(QStringLiteral("onboardingStep"), 6);
    application.settings().setValue(QStringLiteral("onboardingSound"), false);
    ASSERT_TRUE(application.start());
    EXPECT_TRUE(shows(application, "onboardingView"));
    EXPECT_FALSE(shows(application, "contentView"));
    // A page other than home, so that finding home after the finish shows that finishing changed
    // it.
    application.dictation().setPage(Dictation::Page::settings);

    QQuickItem* finish = find(application, "startUsing");
    ASSERT_TRUE(finish);
    // Emits the button's signal by name, with no pointer position needed. Button and test share a
    // thread, so the handlers have run when the call returns and the settings can be read at once.
    QMetaObject::invokeMethod(finish, "clicked");
    EXPECT_EQ(application.settings().boolean(QStringLiteral("onboardingDone")), true);
    EXPECT_EQ(application.settings().integer(QStringLiteral("onboardingStep")), 0);
    EXPECT_EQ(application.dictation().page(), Dictation::Page::home);
    // The onboarding fades out and the main content in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shows(application, "onboardingView"); },
                                int(test::stretched(std::chrono::seconds(2)).count())));
    EXPECT_TRUE(shows(application, "contentView"));
}

TEST_F(FirstLaunch, UserWithDictationsNeverSeesTheOnboarding)
{
    ASSERT_NO_FATAL_FAILURE(writeHistoryOfOneDictation());

    Application application(false);
    // Without the flag only the history file can rule the onboarding out. The last check shows
    // that the start then stores the flag itself.
    application.settings().remove(QStringLiteral("onboardingDone"));
    ASSERT_TRUE(application.start());
    EXPECT_TRUE(shows(application, "contentView"));
    EXPECT_FALSE(shows(application, "onboardingView"));
    EXPECT_EQ(application.settings().boolean(QStringLiteral("onboardingDone")), true);
}

TEST_F(FirstLaunch, TheWindowShowsBeforeASlowHistoryReadArrives)
{
    ASSERT_NO_FATAL_FAILURE(writeHistoryOfOneDictation());

    // The read waits behind a task that holds the only worker until the
    // test lets it go (or 10 s pass, so a start that waits for the read
    // still ends).
    QThreadPool& workers = *QThreadPool::globalInstance();
    // The pool serves the whole process, so its limit is remembered and put back once the read is
    // in.
    const int threads = workers.maxThreadCount();
    workers.setMaxThreadCount(1);
    QSemaphore readMayGo;
    // Queued before start(), so with a single worker the history's read can only come after it.
    workers.start([&readMayGo] { readMayGo.tryAcquire(1, 10000); });

    Application application(false);
    application.settings().setValue(QStringLiteral("onboardingDone"), true);
    ASSERT_TRUE(application.start());
    // The window is up with its content while the read is still held (the
    // event loop stays still meanwhile: Qt's own image work needs the worker).
    EXPECT_TRUE(application.mainWindow()->isVisible());
    EXPECT_TRUE(shows(application, "contentView"));
    EXPECT_TRUE(application.history().loading());
    // Nothing has been read yet, so there is no latest entry; the same call gives the file's entry
    // once loading has ended.
    EXPECT_EQ(application.dictation().latestEntryID(), std::nullopt);

    readMayGo.release();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(application.mainWindow()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !application.history().loading(); }, 10000));
    workers.setMaxThreadCount(threads);
    EXPECT_EQ(application.dictation().latestEntryID(), QUuid("5F0C3F2A-3C5B-4E7A-9C55-1B6B7C3D2E10"));
    EXPECT_EQ(application.dictation().transcript(), QStringLiteral("Earlier words"));
    // The entry read is no new arrival on the History page.
    QObject* page = application.mainWindow()->findChild<QObject*>(QStringLiteral("historyPage"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->property("arrivedId").toString(), QString());
    EXPECT_EQ(page->property("expandedId").toString(), QString());
}

// The history's file is read only once the window has drawn its first
// frame: a file changed while that frame is made is the one read.
TEST_F(FirstLaunch, TheHistoryIsReadOnceTheWindowDrewItsFirstFrame)
{
    ASSERT_NO_FATAL_FAILURE(writeHistoryOfOneDictation());
    Application application(false);
    application.settings().setValue(QStringLiteral("onboardingDone"), true);
    ASSERT_TRUE(application.start());
    QQuickWindow* window = application.mainWindow();
    bool drawing = false;
    // The window emits this while a frame is being made, possibly on its render thread. The direct
    // connection runs the lambda right there, before that frame is finished; a queued one would
    // run on the window's own thread, perhaps after the read.
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [&drawing] {
            // Only the first frame writes the file: exchange() returns false once and sets the
            // flag, and each later frame returns here.
            if (std::exchange(drawing, true))
                return;
            QFile history(TranscriptHistory::defaultFilePath());
            ASSERT_TRUE(history.open(QIODevice::WriteOnly));
            history.write(
                R"({"version":1,"entries":[{"id":"0B7E52F4-8D0A-4C3B-9B1E-6A2F5D4C3B21","createdAt":790000100,"text":"Written while drawn"}]})");
        },
        Qt::DirectConnection);
    // The flag is part of the condition because loading() says nothing about whether a frame has
    // been made; the wait cannot end before the first one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawing && !application.history().loading(); }, 10000));
    ASSERT_EQ(application.history().count(), 1);
    // A read made before the frame would have given "Earlier words". Compared as a std::string, so
    // a failure prints readable text.
    EXPECT_EQ(application.history().entries()[0].text().toStdString(), "Written while drawn");
}

// Goes through closing and opening twice per case. The page is set to the dictionary first, so
// that each new window can be seen to take up where the closed one was.
TEST(MainWindow, ClosedItIsReleasedAndOpensAgainAsANewWindow)
{
    struct Case {
        const char* name;
        // Opened again before the closed window's release has run.
        bool openAtOnce;
    };
    const Case cases[] = {{"opened after the release", false}, {"opened at once after closing", true}};
    for (const Case& c : cases) {
        Application application(false);
        application.settings().setValue(QStringLiteral("onboardingDone"), true);
        ASSERT_TRUE(application.start());
        application.dictation().setPage(Dictation::Page::dictionary);
        // A QPointer turns null when its window is deleted, which is how the release is observed;
        // a plain pointer would be left dangling.
        QPointer<QQuickWindow> first = application.mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(first.data()));
        // As a page's dates would.
        application.formats().clockTime(QDateTime::currentDateTime());
        // Closing hides the window at once, while its deletion waits for the event loop. The
        // second case opens again within that gap.
        first->close();
        EXPECT_FALSE(first->isVisible()) << c.name;
        if (c.openAtOnce) {
            application.openMainWindow();
            // Time for the closed window's release, which must not come.
            QTest::qWait(50);
            EXPECT_EQ(application.mainWindow(), first.data()) << c.name << ": the shown window stays";
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000)) << c.name;
            EXPECT_EQ(application.mainWindow(), nullptr) << c.name;
            EXPECT_TRUE(application.engine().rootObjects().isEmpty()) << c.name;
            // clockTime() was called above so that there is a format to drop; a count of 0 shows
            // that the release dropped it.
            EXPECT_EQ(application.formats().madeFormats(), 0u) << c.name << ": no view shows a date";
            application.openMainWindow();
        }
        QQuickWindow* window = application.mainWindow();
        ASSERT_TRUE(window) << c.name;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << c.name;
        EXPECT_TRUE(window->findChild<QQuickItem*>(QStringLiteral("contentView"))) << c.name;
        // The page is kept by the dictation object, which outlives the window.
        EXPECT_EQ(application.dictation().page(), Dictation::Page::dictionary) << c.name;
        // The window's commands work in the new window too.
        QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
        EXPECT_EQ(application.dictation().page(), Dictation::Page::history) << c.name;
        // Closing it again releases it again.
        QPointer<QQuickWindow> second = window;
        // In the second case this is still the first window, so its deletion now also shows that a
        // release called off once does not prevent a later one.
        second->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 5000)) << c.name;
        application.openMainWindow();
        ASSERT_TRUE(application.mainWindow()) << c.name;
        EXPECT_TRUE(application.mainWindow()->isVisible()) << c.name;
    }
}
