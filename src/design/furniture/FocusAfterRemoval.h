#pragma once

#include "WindowFocusWatch.h"
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <optional>

class QQuickItem;

namespace olvarin::design {

// Keeps the keyboard in `view` (a ListView) when the control holding the
// focus leaves with its row or its part of a row: Qt then hands the focus to
// the view itself, which shows none, and Tab starts again at the top of the
// window. The focus goes on to the control that now stands where the removed
// one stood, or after it in reading order, or to the last control when none
// is after it.
class FocusAfterRemoval : public QObject {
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
    void focusMoved();
    void refocus();

    QPointer<QQuickItem> m_view;
    WindowFocusWatch m_focus{[this] { focusMoved(); }};
    // Where the control last focused in the view stood, in content
    // coordinates; none when the focus left the view by a person's choice.
    std::optional<QPointF> m_lastPlace;
};

} // namespace olvarin::design
