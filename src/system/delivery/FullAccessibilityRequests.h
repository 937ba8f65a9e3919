#pragma once

#include "platform/accessibility/Accessibility.h"

#include <QMutex>
#include <QSet>

namespace olvarin {

// Some applications build their accessibility tree only when asked to. The
// request goes to each process until it answers once, then never again for
// the life of this process: one that was not on the bus yet, or too busy to
// answer, is asked again at the next dictation. Safe to call from any thread.
class FullAccessibilityRequests {
public:
    explicit FullAccessibilityRequests(Accessibility& accessibility) : m_accessibility(accessibility) {}

    void request(qint64 pid);

private:
    Accessibility& m_accessibility;
    QMutex m_lock;
    QSet<qint64> m_answered;
};

} // namespace olvarin
