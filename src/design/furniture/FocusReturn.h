#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

class QQuickItem;

namespace olvarin::design {

// Gives the keyboard focus back to the control that held it when `popup`
// (a Menu, a Popup) opened, once the popup has closed and left the focus
// nowhere: a menu opened with Space and closed with Escape, or by one of its
// items, leaves a keyboard user where they were rather than at the window's
// root, from where Tab starts again at the top. A control that the popup's
// action gave the focus to keeps it.
class FocusReturn : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* popup READ popup WRITE setPopup NOTIFY popupChanged)
public:
    using QObject::QObject;

    QObject* popup() const { return m_popup; }
    void setPopup(QObject* popup);

signals:
    void popupChanged();

private slots:
    void remember();
    void giveBack();

private:
    QQuickWindow* window() const;

    QPointer<QObject> m_popup;
    QPointer<QQuickItem> m_holder;
};

} // namespace olvarin::design
