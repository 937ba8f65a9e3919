#include "session/SessionFakes.h"

#include "app/panel/DictationPanel.h"
#include "app/panel/FloatingSessionPanel.h"
#include "app/panel/PillShape.h"
#include "app/panel/QuickPanelWindow.h"
#include "platform/compositing/X11Compositing.h"
#include "platform/systemprefs/FakeSystemPrefs.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace olvarin::panel;

// Under a real window manager: showing the panel leaves the focus where it
// was.
TEST(PanelWindow, NeverTakesTheFocus)
{
    QWindow field;
    field.resize(200, 100);
    field.show();
    field.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));

    QuickPanelWindow surface;
    EXPECT_TRUE(surface.window().flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(surface.window().flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(surface.window().flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(surface.window().size(), QSize(380, 104));
    surface.orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface.window()));
    // Time for the panel to take the focus, which it must not: only its absence shows.
    QTest::qWait(200);
    EXPECT_TRUE(surface.isVisible());
    EXPECT_EQ(QGuiApplication::focusWindow(), &field);
    // Brought forward again, as after a desktop switch.
    surface.orderFront();
    // As above: the focus must stay where it is.
    QTest::qWait(200);
    EXPECT_EQ(QGuiApplication::focusWindow(), &field);
    EXPECT_TRUE(field.isActive());
    surface.orderOut();
    EXPECT_FALSE(surface.isVisible());
}

namespace {

QColor screenPixel(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

} // namespace

// Beside the pill the window below shows: cut to the pill's outline while no
// compositing manager runs, transparent while one does, and cut again once
// it stops.
TEST(PanelWindow, BesideThePillTheWindowBelowShows)
{
    const QColor belowColour(0x33, 0x66, 0xcc);
    QQuickWindow below;
    below.setColor(belowColour);
    below.setGeometry(100, 100, 700, 400);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { Rectangle { objectName: \"pill\"; x: 100; y: 48; width: 180; "
                      "height: 32; radius: 16; color: \"#141414\" } }",
                      QUrl());
    std::unique_ptr<QObject> view(component.create());
    auto* content = qobject_cast<QQuickItem*>(view.get());
    ASSERT_TRUE(content) << component.errorString().toStdString();
    QuickPanelWindow surface;
    surface.setContent(content);
    auto* pill = content->findChild<QQuickItem*>(QStringLiteral("pill"));
    ASSERT_TRUE(pill);
    olvarin::platform::X11Compositing compositing;
    ASSERT_FALSE(compositing.isActive());
    PillShape shape(surface.window(), *pill, compositing);
    surface.moveTo(QPoint(300, 300));
    surface.orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface.window()));

    auto expectBelowBesideThePill = [&](const char* when) {
        SCOPED_TRACE(when);
        const QPoint corner = surface.window().mapToGlobal(QPoint(6, 6));
        const QPoint capsuleCorner = surface.window().mapToGlobal(QPoint(101, 49));
        const QPoint middle = surface.window().mapToGlobal(QPoint(190, 64));
        // Windows repaint what a stopped compositing manager leaves black only
        // once the X server has exposed them again, later on a loaded machine.
        (void)QTest::qWaitFor(
            [&] {
                return screenPixel(corner) == belowColour && screenPixel(capsuleCorner) == belowColour &&
                       screenPixel(middle) == QColor(0x14, 0x14, 0x14);
            },
            5000);
        EXPECT_EQ(screenPixel(corner), belowColour);
        EXPECT_EQ(screenPixel(capsuleCorner), belowColour);
        EXPECT_EQ(screenPixel(middle), QColor(0x14, 0x14, 0x14));
    };
    expectBelowBesideThePill("without a compositing manager");

    QProcess manager;
    manager.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(manager.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return compositing.isActive(); }, 10000));
    expectBelowBesideThePill("with a compositing manager");

    manager.terminate();
    manager.waitForFinished(5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !compositing.isActive(); }, 10000));
    expectBelowBesideThePill("after the compositing manager stopped");
}

// Take after take, the pill comes on the screen when a dictation starts, its
// meter rises and falls with the voice, and it leaves when the dictation
// ends; a take after a rest finds it drawn again after it gave its scene and
// graphics context back.
TEST(PanelWindow, ComesBackAfterEachRestWithItsMeter)
{
    const QColor belowColour(0x33, 0x66, 0xcc);
    QQuickWindow below;
    below.setColor(belowColour);
    below.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    olvarin::FakeSystemPrefs prefs;
    QQmlEngine views;
    views.addImportPath(QStringLiteral("qrc:/qt/qml"));
    FloatingSessionPanel* panel = nullptr;
    // The session makes its pill as the application's does, and shows and
    // hides it itself.
    olvarin::test::SessionRig rig(true, {}, [&](olvarin::test::SessionRig& made) {
        made.makePanel = [&](olvarin::Dictation& session) {
            auto floating = std::make_unique<FloatingSessionPanel>(
                FloatingSessionPanel::Environment{session, views, made.clock, prefs});
            panel = floating.get();
            return floating;
        };
    });
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->viewError().isEmpty()) << panel->viewError().toStdString();
    QQuickWindow& window = panel->window();
    QQuickItem* view = window.contentItem()->childItems().value(0);
    ASSERT_TRUE(view);
    auto* wave = view->findChild<QQuickItem*>(QStringLiteral("wave"));
    ASSERT_TRUE(wave);
    QSignalSpy released(&window, &QQuickWindow::sceneGraphInvalidated);
    // The pill's dark rail, and a bar of the meter, white but for the
    // smoothing of its edges.
    const auto onRail = [](QColor pixel) { return pixel.lightness() < 24; };
    const auto lit = [](QColor pixel) { return pixel.lightness() > 80; };

    for (int take = 1; take <= 3; ++take) {
        SCOPED_TRACE(take);
        // The shortcut's press.
        rig.startListening();
        ASSERT_EQ(rig.dictation->phase(), olvarin::Dictation::Phase::listening);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The meter's middle bar, 5 points above the wave's middle: lit
        // only while the voice is loud. Found again at each look: the pill
        // may still be sliding into its place.
        const auto upperMiddleBarPixel = [&] {
            return screenPixel(wave->mapToGlobal(QPointF(32.5, wave->height() / 2 - 5)).toPoint());
        };
        const auto barShows = [&](const std::function<bool(QColor)>& look) {
            return QTest::qWaitFor([&] { return look(upperMiddleBarPixel()); }, 5000);
        };
        rig.recorder()->power = 0;
        rig.clock.advance(std::chrono::milliseconds(30));
        EXPECT_TRUE(barShows(lit)) << "loud, the bar is " << upperMiddleBarPixel().name().toStdString();
        rig.recorder()->power = -160;
        rig.clock.advance(std::chrono::milliseconds(30));
        EXPECT_TRUE(barShows(onRail)) << "quiet, the bar is " << upperMiddleBarPixel().name().toStdString();

        rig.dictation->cancel();
        rig.clock.advance(DictationPanel::hideDelay);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return upperMiddleBarPixel() == belowColour; }, 5000))
            << "the pill is still on the screen";
        EXPECT_EQ(released.count(), take - 1) << "released before a rest";
        rig.clock.advance(DictationPanel::restDelay);
        EXPECT_EQ(released.count(), take) << "the resting pill kept its scene and graphics context";
    }
}
