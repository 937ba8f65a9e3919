/*
 * Holds two links, from the item to its window and from that window to the callback, and drops the
 * old one whenever either end is replaced.
 */
#include "WindowFocusWatch.h"

#include <QQuickItem>

namespace olvarin::design {

void WindowFocusWatch::setItem(QQuickItem* item)
{
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    if (m_item)
        connect(m_item, &QQuickItem::windowChanged, this, &WindowFocusWatch::followWindow);
    // Called directly because windowChanged tells only of later changes; a null item lets go of
    // the window too.
    followWindow(m_item ? m_item->window() : nullptr);
}

void WindowFocusWatch::followWindow(QQuickWindow* window)
{
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (m_window)
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, [this] { m_focusMoved(); });
}

QQuickItem* scrolledContent(QQuickItem* view)
{
    return view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
}

} // namespace olvarin::design
