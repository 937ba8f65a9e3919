#include "QuickPanelWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QSurfaceFormat>
#include <malloc.h>

namespace olvarin::panel {

QuickPanelWindow::QuickPanelWindow() : m_window(std::make_unique<QQuickWindow>())
{
    m_window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    QSurfaceFormat format = m_window->format();
    format.setAlphaBufferSize(8);
    m_window->setFormat(format);
    m_window->setColor(Qt::transparent);
    m_window->setTitle(QStringLiteral("Olvarin dictation"));
    m_window->setObjectName(QStringLiteral("dictationPanel"));
    m_window->resize(panelSize);
    m_window->setMinimumSize(panelSize);
    m_window->setMaximumSize(panelSize);
}

QuickPanelWindow::~QuickPanelWindow() = default;

void QuickPanelWindow::setContent(QQuickItem* item)
{
    item->setParentItem(m_window->contentItem());
    item->setSize(QSizeF(panelSize));
}

bool QuickPanelWindow::isVisible() const
{
    return m_window->isVisible();
}

void QuickPanelWindow::moveTo(QPoint topLeft)
{
    m_window->setPosition(topLeft);
}

void QuickPanelWindow::orderFront()
{
    m_window->setVisible(true);
    m_window->raise();
}

void QuickPanelWindow::orderOut()
{
    m_window->setVisible(false);
}

void QuickPanelWindow::releaseGraphics()
{
    if (m_window->isVisible())
        return;
    // Kept at every other hide: making them again holds the main thread in
    // the next first frame's sync (some 30 ms with OpenGL on a display
    // without a graphics card), which delays that dictation's recording.
    m_window->setPersistentGraphics(false);
    m_window->setPersistentSceneGraph(false);
    m_window->releaseResources();
    m_window->setPersistentGraphics(true);
    m_window->setPersistentSceneGraph(true);
    // What the render thread freed stays in its heap otherwise.
    ::malloc_trim(0);
}

PointerScreens QuickPanelWindow::desktopScreens()
{
    PointerScreens layout;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        layout.screens.push_back({screen->geometry(), screen->availableGeometry()});
        if (screen == QGuiApplication::primaryScreen())
            layout.primary = layout.screens.size() - 1;
    }
    layout.pointer = QCursor::pos();
    return layout;
}

} // namespace olvarin::panel
