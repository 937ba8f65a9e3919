#include "FocusAfterRemoval.h"

#include <QQuickItem>

namespace olvarin::design {

namespace {

bool before(QPointF a, QPointF b)
{
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

} // namespace

void FocusAfterRemoval::setView(QQuickItem* view)
{
    if (m_view == view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (m_view)
        connect(m_view, &QQuickItem::windowChanged, this, &FocusAfterRemoval::followWindow);
    followWindow(m_view ? m_view->window() : nullptr);
    emit viewChanged();
}

void FocusAfterRemoval::followWindow(QQuickWindow* window)
{
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (m_window)
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &FocusAfterRemoval::focusMoved);
}

QQuickItem* FocusAfterRemoval::content() const
{
    return m_view ? m_view->property("contentItem").value<QQuickItem*>() : nullptr;
}

void FocusAfterRemoval::focusMoved()
{
    QQuickItem* focused = m_window ? m_window->activeFocusItem() : nullptr;
    QQuickItem* inside = content();
    if (!focused || !inside)
        return;
    if (inside->isAncestorOf(focused)) {
        m_lastPlace = focused->mapToItem(inside, QPointF(0, 0));
    } else if (focused == m_view && m_lastPlace) {
        // The control went while its row was being taken out: the rows
        // stand in their new places once the view has laid them out.
        QMetaObject::invokeMethod(this, &FocusAfterRemoval::refocus, Qt::QueuedConnection);
    } else {
        m_lastPlace.reset();
    }
}

void FocusAfterRemoval::refocus()
{
    QQuickItem* inside = content();
    if (!m_view || !inside || !m_window || m_window->activeFocusItem() != m_view || !m_lastPlace)
        return;
    QMetaObject::invokeMethod(m_view, "forceLayout");
    QQuickItem* chosen = nullptr;
    QQuickItem* item = m_view;
    // Tab's chain runs through the view's controls in the order they stand.
    for (int step = 0; step < 1000; ++step) {
        item = item->nextItemInFocusChain(true);
        if (!item || !inside->isAncestorOf(item))
            break;
        chosen = item;
        if (!before(item->mapToItem(inside, QPointF(0, 0)), *m_lastPlace))
            break;
    }
    if (chosen)
        chosen->forceActiveFocus(Qt::OtherFocusReason);
}

} // namespace olvarin::design
