/*
 * Each focus move in the view's window leads to reveal, which measures the focused control in
 * content coordinates, has contentYShowing work out the position and writes it to the view. The
 * view's geometry is read and set through properties by name.
 */
#include "FocusInView.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace olvarin::design {

qreal contentYShowing(qreal contentY, qreal viewHeight, qreal top, qreal bottom, qreal first, qreal last)
{
    qreal wanted = contentY;
    // With contentY 100 and a height of 200, a span from 280 to 330 ends below 300, so the view
    // moves to 130.
    if (bottom - top > viewHeight || top < contentY)
        wanted = top;
    else if (bottom > contentY + viewHeight)
        wanted = bottom - viewHeight;
    // Content shorter than the view puts last before first; std::clamp needs its bounds in order,
    // so first then wins.
    return std::clamp(wanted, first, std::max(first, last));
}

void FocusInView::setView(QQuickItem* view)
{
    if (m_view == view)
        return;
    m_view = view;
    m_focus.setItem(view);
    emit viewChanged();
}

void FocusInView::reveal()
{
    QQuickItem* focused = m_focus.window() ? m_focus.window()->activeFocusItem() : nullptr;
    QQuickItem* content = scrolledContent(m_view);
    if (!focused || !content || !content->isAncestorOf(focused))
        return;
    // Scrolling can make rows and lay them out anew, which moves the control:
    // it is measured again until it stays shown.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QRectF shown = focused->mapRectToItem(content, focused->boundingRect());
        // Read anew on each attempt, as the origin and content height can change with the rows.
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
