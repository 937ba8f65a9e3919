#pragma once

#include "WindowFocusWatch.h"
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class QQuickItem;

namespace olvarin::design {

// The content position of a vertical scroll view that shows the span from
// top to bottom (content coordinates), moved as little as it can from
// contentY and kept within [first, last]: a span taller than the view shows
// its top.
qreal contentYShowing(qreal contentY, qreal viewHeight, qreal top, qreal bottom, qreal first, qreal last);

// Scrolls `view` (a Flickable, a ListView) the least that shows the control
// holding the keyboard focus whenever the focus moves to a control in its
// content: Tab into a row below the fold brings the row into view.
class FocusInView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
public:
    using QObject::QObject;

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);

signals:
    void viewChanged();

private:
    void reveal();

    QPointer<QQuickItem> m_view;
    WindowFocusWatch m_focus{[this] { reveal(); }};
};

} // namespace olvarin::design
