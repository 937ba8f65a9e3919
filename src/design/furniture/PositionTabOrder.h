#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class QQuickItem;

namespace olvarin::design {

// Keeps the children of `target` in the order they stand in it, top to
// bottom and then left to right, so that Tab visits them in that order.
// Tab follows the order of an item's children, and a list view that takes
// its rows from a pool leaves them in the order they were made: after a
// search, Tab would jump between rows. Children are put in order after
// any of them moves, once per turn of the event loop.
class PositionTabOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
public:
    using QObject::QObject;

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);

    // Puts the children of container in the order they stand in it.
    static void arrange(QQuickItem* container);

signals:
    void targetChanged();

private slots:
    void followChildren();
    void arrangeLater();

private:
    QPointer<QQuickItem> m_target;
    bool m_pending = false;
};

} // namespace olvarin::design
