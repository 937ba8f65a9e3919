// The shortcut recorder in a real window of a real X server: keys typed
// through XTest (as the user types) are recorded and reach no control or
// shortcut of the window; the window losing the focus cancels.
#include "../ShortcutFixture.h"

#include "pages/shortcut/ShortcutCapture.h"
#include "platform/hotkeys/X11HotKeyService.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace olvarin::test {
namespace {

using platform::KeyEvent;
namespace keyFlags = platform::keyFlags;

class Typist {
public:
    Typist() : m_display(XOpenDisplay(nullptr)) {}
    ~Typist()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Display* display() const { return m_display; }
    void chord(std::initializer_list<KeySym> keys)
    {
        for (KeySym keysym : keys)
            key(keysym, true);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            key(*it, false);
    }

private:
    void key(KeySym keysym, bool down)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), down ? True : False, CurrentTime);
        XSync(m_display, False);
    }
    Display* m_display;
};

// A window with a focused text field and two shortcuts of its own, and the
// recorder over a shortcut service on the real hot keys.
class RecorderWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(typist.display());
        shortcut = std::make_unique<GlobalShortcut>(
            services.settings, true,
            GlobalShortcut::Services{hotKeys, services.fnKeys, services.helper, services.clock, nullptr});
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import QtQuick.Controls
import Olvarin.Pages
Window {
    id: root
    width: 320; height: 200; visible: true
    property var service
    property int findRuns: 0
    property int firstPageRuns: 0
    property var keys: []
    property int cancels: 0
    property alias text: field.text
    TextField { id: field; focus: true; width: 200 }
    Shortcut { sequence: "Ctrl+F"; onActivated: findRuns++ }
    Shortcut { sequence: "Ctrl+1"; onActivated: firstPageRuns++ }
    ShortcutCapture {
        service: root.service
        onKey: event => keys = keys.concat([event.keyCode])
        onCancel: cancels++
    }
}
)",
                          QUrl(QStringLiteral("qrc:/inline/RecorderWindow.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{QStringLiteral("service"), QVariant::fromValue<QObject*>(shortcut.get())}})));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QVariantList keys() const { return window->property("keys").toList(); }

    Typist typist;
    ShortcutServices services;
    platform::X11HotKeyService hotKeys;
    std::unique_ptr<GlobalShortcut> shortcut;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(RecorderWindow, KeysAreRecordedInsteadOfReachingTheWindow)
{
    typist.chord({XK_Control_L, XK_f});
    typist.chord({XK_Control_L, XK_1});
    typist.chord({XK_a});
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys().size() == 3; }, 3000));
    // F, 1 and A on the stored keyboard layout.
    EXPECT_EQ(keys(), (QVariantList{3u, 18u, 0u}));
    // Time for the keys to reach the window's shortcuts and field, which they must not.
    QTest::qWait(100);
    EXPECT_EQ(window->property("findRuns").toInt(), 0);
    EXPECT_EQ(window->property("firstPageRuns").toInt(), 0);
    EXPECT_EQ(window->property("text").toString(), QString());
}

TEST_F(RecorderWindow, AnotherWindowTakingTheFocusCancels)
{
    QWindow other;
    other.resize(100, 100);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->property("cancels").toInt() >= 1; }, 3000));
    EXPECT_EQ(window->property("cancels").toInt(), 1);
    // Keys of the other window are not recorded.
    typist.chord({XK_Control_L, XK_f});
    // Time for a key to be recorded, which must not happen.
    QTest::qWait(200);
    EXPECT_TRUE(keys().isEmpty());
}

} // namespace
} // namespace olvarin::test
