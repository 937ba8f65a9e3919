/*
 * Watches the target's children and their positions, and restacks them in reading order in a
 * queued call. Changes that come while a call is waiting share it.
 */
#include "PositionTabOrder.h"

#include "ReadingOrder.h"

#include <QQuickItem>
#include <algorithm>

namespace olvarin::design {

void PositionTabOrder::setTarget(QQuickItem* target)
{
    if (m_target == target)
        return;
    if (m_target)
        disconnect(m_target, nullptr, this, nullptr);
    m_target = target;
    if (m_target) {
        connect(m_target, &QQuickItem::childrenChanged, this, &PositionTabOrder::followChildren);
        followChildren();
    }
    emit targetChanged();
}

void PositionTabOrder::followChildren()
{
    if (!m_target)
        return;
    for (QQuickItem* child : m_target->childItems()) {
        // This runs again for every change of children, and the unique connection keeps those
        // already followed from being connected twice.
        connect(child, &QQuickItem::xChanged, this, &PositionTabOrder::arrangeLater, Qt::UniqueConnection);
        connect(child, &QQuickItem::yChanged, this, &PositionTabOrder::arrangeLater, Qt::UniqueConnection);
    }
    arrangeLater();
}

void PositionTabOrder::arrangeLater()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before arranging, so a move during it queues another pass.
            m_pending = false;
            if (m_target)
                arrange(m_target);
        },
        Qt::QueuedConnection);
}

void PositionTabOrder::arrange(QQuickItem* container)
{
    const QList<QQuickItem*> children = container->childItems();
    QList<QQuickItem*> ordered = children;
    // Stable, so children at the same position keep their present order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const QQuickItem* a, const QQuickItem* b) {
        return readsBefore(a->position(), b->position());
    });
    if (ordered == children)
        return;
    // Each child goes right behind its predecessor: from C, A, B, placing B after A and then C
    // after B gives A, B, C.
    for (qsizetype i = 1; i < ordered.size(); ++i)
        ordered[i]->stackAfter(ordered[i - 1]);
}

} // namespace olvarin::design
