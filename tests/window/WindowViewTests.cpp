/*
 * Starts the passive application with its real main window and checks it through object names,
 * polling until bindings and animations have settled. The tests drive the page model, settings,
 * localization and card model, then look at item geometry, at model state or at grabbed pixels.
 * Several tests mainly save pictures under a name for each state, and there only the drawing of
 * the frame is asserted. The reveal test goes further and reads its saved pictures back to compare
 * light and dark pixels. Every test first asserts that the start succeeded, because the helpers
 * need a live window.
 */
#include "WindowFixture.h"
#include "design/ManualAnimationDriver.h"
#include "support/RenderFolder.h"

#include "window/reveal/AppearanceReveal.h"
#include "window/shell/NoticeBoard.h"
#include "window/sidebar/RecorderCardModel.h"

#include <QDir>
#include <QVariantAnimation>

namespace olvarin::test {
namespace {

using Page = Dictation::Page;
using Phase = Dictation::Phase;
using Engine = LocalEngine::Status;

class WindowView : public WindowFixture {
protected:
    // Needs a main window, so the tests assert started before they call it.
    QQuickWindow& window() { return *application.mainWindow(); }

    // Draws a frame before grabbing, so that the picture holds the latest change and not the
    // previous frame. The returned string can be opened as an image file, which the reveal test
    // relies on.
    QString render(const QString& name)
    {
        EXPECT_TRUE(drawFrame());
        return saveRender(window().grabWindow(), name);
    }
    // The card model is found by type among the sidebar's descendants, and a missing sidebar gives
    // null instead of a crash.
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
    // Settings stands between two rows, so the selection has to leave the rows and then come back
    // to them.
    for (const Case& c : {Case{Page::history, "historyRow"}, Case{Page::settings, "settingsButton"},
                          Case{Page::home, "homeRow"}}) {
        model().setPage(c.page);
        QQuickItem* button = find(c.button);
        ASSERT_TRUE(button);
        // The selection's x and y are relative to its parent, so the button's corner is mapped
        // into that parent before comparing. It is read once, ahead of the wait: only the
        // selection is expected to move.
        const QPointF at = button->mapToItem(selection->parentItem(), QPointF(0, 0));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return qAbs(selection->x() - at.x()) < 0.5 && qAbs(selection->y() - at.y()) < 0.5 &&
                       qAbs(selection->width() - button->width()) < 0.5;
            },
            3000))
            << c.button;
    }
    // Together with the width check in the loop, this means the selection narrows to 36 on the
    // settings button.
    EXPECT_DOUBLE_EQ(find("settingsButton")->width(), 36);
}

TEST_F(WindowView, PageRowsSetThePage)
{
    ASSERT_TRUE(started);
    // Invokes clicked by name, so no pointer event, position or stacking order plays a part.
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
    // The board has to start empty, or the notice found below could come from something other than
    // this error.
    EXPECT_TRUE(board->toasts().isEmpty());
    board->setSessionError(QStringLiteral("Couldn’t copy."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return find("sessionNotice")->height() > 0; }, 2000));
}

// Two sizes, two appearances and two languages give eight pictures, and each name carries all
// three values so that none overwrites another.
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
    // Fields left out keep the defaults of RecorderInputs, and "starting" is made of those
    // defaults alone.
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
        // The animations are played on before the grab, so the picture shows the card after the
        // change and not its first moment.
        playAnimations(450);
        render(QStringLiteral("card-%1").arg(QString::fromLatin1(name)));
    }
}

TEST_F(WindowView, TheRevealUncoversTheNewLookFromTheClickedPoint)
{
    ASSERT_TRUE(started);
    window().resize(1060, 720);
    application.settings().setValue(QStringLiteral("appearance"), QStringLiteral("light"));
    const auto dark = [](QRgb pixel) { return qGray(pixel) < 128; };
    // Later checks tell the old look from the new by brightness alone, so the window must really
    // be light before the switch begins.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shown = window().grabWindow();
            return !dark(shown.pixel(shown.width() - 4, 4));
        },
        3000))
        << "the light look is in place before the switch";
    // A click in the page area near the bottom; the far corner is at the top
    // right.
    const QPointF click(320, 640);
    // Both arguments are wrapped as QVariant, the type that functions declared in QML take when
    // called from C++.
    QMetaObject::invokeMethod(find("contentView"), "switchAppearance",
                              Q_ARG(QVariant, QStringLiteral("dark")), Q_ARG(QVariant, click));
    // The window's engine's own reveal.
    auto* played = application.engine().singletonInstance<window::AppearanceReveal*>(
        qmlTypeId("Olvarin.Window", 1, 0, "AppearanceReveal"));
    ASSERT_TRUE(played);
    window::AppearanceReveal& reveal = *played;
    ASSERT_TRUE(reveal.isPlaying());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return application.settings().value(QStringLiteral("appearance")).toString() == "dark"; },
        1000));
    // Held still at chosen moments of its animation.
    QVariantAnimation* animation = nullptr;
    // The animation may appear a little after the reveal starts, so the lookup is repeated until
    // it yields one, and the lambda keeps the pointer it found.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (animation = reveal.playing()->findChild<QVariantAnimation*>()) != nullptr; }, 1000));
    // Left running, the animation would overwrite the progress set by hand while a frame is being
    // drawn.
    animation->pause();
    for (const double progress : {0.0, 0.35, 0.7}) {
        reveal.playing()->setProgress(progress);
        const QImage frame = QImage(render(QStringLiteral("reveal-%1").arg(int(progress * 100))));
        const QPointF scale(frame.width() / window().width(), frame.height() / window().height());
        const QPoint near(int((click.x() + 30) * scale.x()), int(click.y() * scale.y()));
        const QPoint corner(frame.width() - 4, 4);
        // The near sample lies 30 to the right of the click, the corner about 970 away in a 1060
        // by 720 window. At progress 0 both are still light; at 0.35 and 0.7 the near one is dark
        // while the corner has yet to be reached.
        EXPECT_EQ(dark(frame.pixel(near)), progress > 0) << progress;
        EXPECT_FALSE(dark(frame.pixel(corner))) << progress;
    }
    // The reveal can only end by itself once its animation runs again.
    animation->resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reveal.isPlaying(); }, 3000));
    EXPECT_TRUE(dark(window().grabWindow().pixel(window().width() * 0.9, 8)));
}

} // namespace
} // namespace olvarin::test
