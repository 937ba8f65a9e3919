/*
 * Ties a ShortcutCaptureCoordinator to the Qt Quick scene: it gives the coordinator the service's
 * key source and the item's window, and turns its callbacks into the key and cancel signals.
 * Recording starts once the item is complete and restarts when the service changes after that. For
 * each event, locate tells the coordinator whether the recorder's window has the focus.
 */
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
    // Shortcuts of the window (Ctrl+F, Ctrl+1…) are matched before the key
    // press is delivered, so the recorder claims each key first.
    qGuiApp->installEventFilter(this);
}

ShortcutCapture::~ShortcutCapture()
{
    qGuiApp->removeEventFilter(this);
    m_coordinator.stop();
}

void ShortcutCapture::setService(GlobalShortcut* service)
{
    if (m_service == service)
        return;
    m_service = service;
    emit serviceChanged();
    // A service set while QML is still building the item is only stored; componentComplete then
    // makes the first start.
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
    // A move to another window changes only which window is watched; the key monitor stays, as
    // locate asks for the window anew at each event.
    if (change == ItemSceneChange && isComponentComplete())
        m_coordinator.observe(value.window);
}

void ShortcutCapture::restart()
{
    m_coordinator.stop();
    // Fn may have been down when the old monitor went; a fresh gesture keeps that press from
    // counting in the new recording.
    m_coordinator.fnGesture = {};
    if (!m_service)
        return;
    m_coordinator.start(m_service->hotKeys(),
                        [this](const platform::KeyEvent& event) { return locate(event); });
    m_coordinator.observe(window());
}

bool ShortcutCapture::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !m_coordinator.monitoring() || !belongsHere(watched))
        return false;
    // With no window here, an item that has none either passes belongsHere, because null equals
    // null; this check turns it away.
    QQuickWindow* own = window();
    if (!own || QGuiApplication::focusWindow() != own)
        return false;
    // An accepted override makes the key an ordinary press, which the
    // monitor then records and swallows.
    event->accept();
    return true;
}

bool ShortcutCapture::belongsHere(QObject* object) const
{
    if (object == window())
        return true;
    const auto* item = qobject_cast<QQuickItem*>(object);
    return item && item->window() == window();
}

std::optional<ShortcutCaptureCoordinator::Situation>
ShortcutCapture::locate(const platform::KeyEvent& event) const
{
    QQuickWindow* own = window();
    if (!own)
        return std::nullopt;
    // An event that names no window does not count as another window's.
    return ShortcutCaptureCoordinator::Situation{
        .windowIsKey = QGuiApplication::focusWindow() == own,
        .otherWindow = event.window && event.window != own,
    };
}

} // namespace olvarin::pages
