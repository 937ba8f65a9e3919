/*
 * Records the window that a WindowChrome item enters in one object shared by QML and C++.
 * itemChange() passes the window to setMain(), which announces it and later its destruction.
 */
#include "WindowChrome.h"

#include <QQmlEngine>

namespace olvarin::window {

OlvarinWindow& OlvarinWindow::instance()
{
    static OlvarinWindow* window = new OlvarinWindow(nullptr);
    return *window;
}

OlvarinWindow* OlvarinWindow::create(QQmlEngine*, QJSEngine*)
{
    OlvarinWindow* window = &instance();
    // The engine could otherwise delete the instance that instance() keeps handing out.
    QJSEngine::setObjectOwnership(window, QJSEngine::CppOwnership);
    return window;
}

void OlvarinWindow::setMain(QQuickWindow* window)
{
    if (window == m_main)
        return;
    if (m_main)
        disconnect(m_main, nullptr, this, nullptr);
    m_main = window;
    // The QPointer is already null when destroyed is emitted, so readers of main then get null.
    if (window)
        connect(window, &QObject::destroyed, this, &OlvarinWindow::mainChanged);
    emit mainChanged();
}

WindowChrome::WindowChrome(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void WindowChrome::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    // Leaving a scene arrives with a null window and keeps the last one.
    if (change == ItemSceneChange && data.window)
        OlvarinWindow::instance().setMain(data.window);
}

} // namespace olvarin::window
