#include "FocusAfterRemoval.h"

#include "ReadingOrder.h"

#include <QQuickItem>

namespace olvarin::design {

void FocusAfterRemoval::setView(QQuickItem* view)
{
    if (m_view == view)
        return;
    m_view = view;
    m_focus.setItem(view);
    emit viewChanged();
}

void FocusAfterRemoval::focusMoved()
{
    QQuickWindow* window = m_focus.window();
    QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
    QQuickItem* inside = scrolledContent(m_view);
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
    QQuickItem* inside = scrolledContent(m_view);
    QQuickWindow* window = m_focus.window();
    if (!inside || !window || window->activeFocusItem() != m_view || !m_lastPlace)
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
        if (!readsBefore(item->mapToItem(inside, QPointF(0, 0)), *m_lastPlace))
            break;
    }
    if (chosen)
        chosen->forceActiveFocus(Qt::OtherFocusReason);
}

} // namespace olvarin::design
