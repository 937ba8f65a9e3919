/*
 * Switches on, or reports the refusal set by the test; each signal is emitted on a real change
 * only.
 */
#include "FakeAccessibilityPermission.h"

namespace olvarin {

void FakeAccessibilityPermission::allow()
{
    ++m_allowCalls;
    if (m_problem != m_refusal) {
        m_problem = m_refusal;
        emit problemChanged();
    }
    // An empty refusal has also just cleared any earlier problem.
    if (m_refusal.isEmpty())
        setEnabled(true);
}

void FakeAccessibilityPermission::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

} // namespace olvarin
