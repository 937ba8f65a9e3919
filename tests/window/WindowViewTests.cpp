#include "WindowFixture.h"

#include "window/shell/NoticeBoard.h"
#include "window/sidebar/RecorderCardModel.h"

#include <QDir>

namespace olvarin::test {
namespace {

using Page = Dictation::Page;
using Phase = Dictation::Phase;
using Engine = LocalEngine::Status;

class WindowView : public WindowFixture {
protected:
    QQuickWindow& window() { return *application.mainWindow(); }

    QString render(const QString& name)
    {
        window().contentItem()->polish();
        QTest::qWait(50);
        const QImage image = window().grabWindow();
        QString folder = qEnvironmentVariable("OLVARIN_RENDER_DIR");
        if (folder.isEmpty())
            folder = QStringLiteral("renders");
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    }
    window::RecorderCardModel* recorder()
    {
        QQuickItem* sidebar = find("sidebar");
        return sidebar ? sidebar->findChild<window::RecorderCardModel*>() : nullptr;
    }
};

TEST_F(WindowView, SidebarSelectionFollowsThePageAndSettingsTakesIt)
{
    ASSERT_TRUE(started);
    QQuickItem* selection = find("sidebarSelection");
    ASSERT_TRUE(selection);
    struct Case {
        Page page;
        const char* button;
    };
    for (const Case& c : {Case{Page::history, "historyRow"}, Case{Page::settings, "settingsButton"},
                          Case{Page::home, "homeRow"}}) {
        model().setPage(c.page);
        QQuickItem* button = find(c.button);
        ASSERT_TRUE(button);
        const QPointF at = button->mapToItem(selection->parentItem(), QPointF(0, 0));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return qAbs(selection->x() - at.x()) < 0.5 && qAbs(selection->y() - at.y()) < 0.5 &&
                       qAbs(selection->width() - button->width()) < 0.5;
            },
            3000))
            << c.button;
    }
    EXPECT_DOUBLE_EQ(find("settingsButton")->width(), 36);
}

TEST_F(WindowView, PageRowsSetThePage)
{
    ASSERT_TRUE(started);
    QMetaObject::invokeMethod(find("dictionaryRow"), "clicked");
    EXPECT_EQ(model().page(), Page::dictionary);
    QMetaObject::invokeMethod(find("settingsButton"), "clicked");
    EXPECT_EQ(model().page(), Page::settings);
}

TEST_F(WindowView, ErrorsShowAsNoticesOverThePages)
{
    ASSERT_TRUE(started);
    auto* board = find("contentView")->findChild<window::NoticeBoard*>();
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->toasts().isEmpty());
    board->setSessionError(QStringLiteral("Couldn’t copy."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return find("sessionNotice")->height() > 0; }, 2000));
}

TEST_F(WindowView, RendersAtBothSizesInBothLanguagesAndSchemes)
{
    ASSERT_TRUE(started);
    for (const QSize size : {QSize(880, 600), QSize(1600, 1000)}) {
        window().resize(size);
        for (const char* appearance : {"light", "dark"}) {
            application.settings().setValue(QStringLiteral("appearance"), QString::fromLatin1(appearance));
            for (const AppLanguage language : {AppLanguage::english, AppLanguage::burmese}) {
                application.localization().setLanguage(language);
                render(QStringLiteral("window-%1x%2-%3-%4")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(QString::fromLatin1(appearance))
                           .arg(rawValue(language)));
            }
        }
    }
    application.localization().setLanguage(AppLanguage::english);
}

TEST_F(WindowView, RendersEveryRecorderCardState)
{
    ASSERT_TRUE(started);
    const std::pair<const char*, window::RecorderInputs> states[] = {
        {"ready", {.engine = Engine::ready}},
        {"ready-saving", {.engine = Engine::ready, .savingEnabled = true}},
        {"starting", {}},
        {"offline", {.engine = Engine::failed, .engineMessage = QStringLiteral("gone")}},
        {"listening", {.phase = Phase::listening, .engine = Engine::ready}},
        {"transcribing", {.phase = Phase::transcribing, .engine = Engine::ready}},
        {"ready-to-copy", {.phase = Phase::readyToCopy, .engine = Engine::ready}},
        {"ready-to-copy-offline", {.phase = Phase::readyToCopy, .engine = Engine::failed}},
        {"inserted", {.phase = Phase::inserted, .engine = Engine::ready}},
        {"failed", {.phase = Phase::failed, .engine = Engine::ready}},
        {"take-not-saved", {.engine = Engine::ready, .guidedSavePending = true}},
        {"comparing",
         {.engine = Engine::ready, .comparing = true, .progress = QStringLiteral("Comparing 3 of 12")}},
        {"guided", {.engine = Engine::failed, .guidedSelection = true}},
    };
    ASSERT_TRUE(recorder());
    for (const auto& [name, inputs] : states) {
        recorder()->show(inputs);
        QTest::qWait(450);
        render(QStringLiteral("card-%1").arg(QString::fromLatin1(name)));
    }
}

} // namespace
} // namespace olvarin::test
