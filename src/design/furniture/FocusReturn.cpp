/*
 * Notes the window's focus item when the popup is about to show and focuses it again on closing,
 * if it can still take the focus and nothing else has it.
 */
#include "FocusReturn.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace olvarin::design {

void FocusReturn::setPopup(QObject* popup)
{
    if (m_popup == popup)
        return;
    if (m_popup)
        disconnect(m_popup, nullptr, this, nullptr);
    m_popup = popup;
    if (m_popup) {
        // The popup is held as a plain QObject, so its signals are connected by name.
        connect(m_popup, SIGNAL(aboutToShow()), this, SLOT(remember()));
        connect(m_popup, SIGNAL(closed()), this, SLOT(giveBack()));
    }
    emit popupChanged();
}

QQuickWindow* FocusReturn::window() const
{
    auto* parent = m_popup ? m_popup->property("parent").value<QQuickItem*>() : nullptr;
    return parent ? parent->window() : nullptr;
}

void FocusReturn::remember()
{
    QQuickWindow* shownIn = window();
    m_holder = shownIn ? shownIn->activeFocusItem() : nullptr;
}

void FocusReturn::giveBack()
{
    QQuickWindow* shownIn = window();
    // Emptied before any return, so a holder never carries over to a later closing.
    QPointer<QQuickItem> holder = std::exchange(m_holder, nullptr);
    if (!shownIn || !holder || !holder->isVisible() || !holder->isEnabled())
        return;
    QQuickItem* focused = shownIn->activeFocusItem();
    // The window's content item counts as nobody holding the focus.
    if (focused && focused != shownIn->contentItem())
        return;
    holder->forceActiveFocus(Qt::PopupFocusReason);
}

} // namespace olvarin::design
