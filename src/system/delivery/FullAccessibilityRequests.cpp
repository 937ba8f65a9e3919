/*
 * Holds the lock only around the set of answered pids, so one slow request does not block other
 * threads.
 */
#include "FullAccessibilityRequests.h"

#include <QMutexLocker>

namespace olvarin {

void FullAccessibilityRequests::request(qint64 pid)
{
    {
        QMutexLocker lock(&m_lock);
        if (m_answered.contains(pid))
            return;
    }
    if (!m_accessibility.requestFullAccessibility(pid))
        return;
    QMutexLocker lock(&m_lock);
    m_answered.insert(pid);
}

} // namespace olvarin
