#include "FullAccessibilityRequests.h"

#include <QMutexLocker>

namespace olvarin {

void FullAccessibilityRequests::request(qint64 pid)
{
    {
        QMutexLocker lock(&m_lock);
        if (m_pids.contains(pid))
            return;
        m_pids.insert(pid);
    }
    m_accessibility.requestFullAccessibility(pid);
}

} // namespace olvarin
