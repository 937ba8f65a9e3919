#include "FocusInView.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace olvarin::design {

qreal contentYShowing(qreal contentY, qreal viewHeight, qreal top, qreal bottom, qreal first, qreal last)
{
    qreal wanted = contentY;
    if (bottom - top > viewHeight || top < contentY)
        wanted = top;
    else if (bottom > contentY + viewHeight)
        wanted = bottom - viewHeight;
    return std::clamp(wanted, first, std::max(first, last));
}

void FocusInView::setView(QQuickItem* view)
{
    if (m_view == view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (m_view)
        connect(m_view, &QQuickItem::windowChanged, this, &FocusInView::followWindow);
    followWindow(m_view ? m_view->window() : nullptr);
    emit viewChanged();
}

void FocusInView::followWindow(QQuickWindow* window)
{
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (m_window)
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &FocusInView::reveal);
}

void FocusInView::reveal()
{
    if (!m_view || !m_window)
        return;
    QQuickItem* focused = m_window->activeFocusItem();
    auto* content = m_view->property("contentItem").value<QQuickItem*>();
    if (!focused || !content || !content->isAncestorOf(focused))
        return;
    // Scrolling can make rows and lay them out anew, which moves the control:
    // it is measured again until it stays shown.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QRectF shown = focused->mapRectToItem(content, focused->boundingRect());
        const qreal originY = m_view->property("originY").toReal();
        const qreal first = originY - m_view->property("topMargin").toReal();
        const qreal last = originY + m_view->property("contentHeight").toReal() +
                           m_view->property("bottomMargin").toReal() - m_view->height();
        const qreal contentY = m_view->property("contentY").toReal();
        const qreal wanted =
            contentYShowing(contentY, m_view->height(), shown.top(), shown.bottom(), first, last);
        if (wanted == contentY)
            return;
        m_view->setProperty("contentY", wanted);
    }
}

} // namespace olvarin::design
