#include "ShortcutCapture.h"

#include "system/shortcut/GlobalShortcut.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace olvarin::pages {

ShortcutCapture::ShortcutCapture(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
    m_coordinator.onKey = [this](const platform::KeyEvent& event) { emit key(CapturedKey{event}); };
    m_coordinator.onCancel = [this] { emit cancel(); };
}

ShortcutCapture::~ShortcutCapture()
{
    m_coordinator.stop();
}

void ShortcutCapture::setService(GlobalShortcut* service)
{
    if (m_service == service)
        return;
    m_service = service;
    emit serviceChanged();
    if (isComponentComplete())
        restart();
}

void ShortcutCapture::componentComplete()
{
    QQuickItem::componentComplete();
    restart();
}

void ShortcutCapture::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && isComponentComplete())
        m_coordinator.observe(value.window);
}

void ShortcutCapture::restart()
{
    m_coordinator.stop();
    m_coordinator.fnGesture = {};
    if (!m_service)
        return;
    m_coordinator.start(m_service->hotKeys(),
                        [this](const platform::KeyEvent& event) { return locate(event); });
    m_coordinator.observe(window());
}

std::optional<ShortcutCaptureCoordinator::Situation>
ShortcutCapture::locate(const platform::KeyEvent& event) const
{
    QQuickWindow* own = window();
    if (!own)
        return std::nullopt;
    return ShortcutCaptureCoordinator::Situation{
        .windowIsKey = QGuiApplication::focusWindow() == own,
        .otherWindow = event.window && event.window != own,
    };
}

} // namespace olvarin::pages
