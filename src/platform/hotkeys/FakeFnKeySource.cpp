/*
 * Simulates a keyboard filter whose events arrive through send, which returns true whenever no
 * filter decides. create leaves the filter disabled, so setEnabled(true) must follow before
 * ordinary events reach it.
 */
#include "FakeFnKeySource.h"

namespace olvarin::platform {

bool FakeFnKeySource::create(Filter filter)
{
    if (m_creationFails || !m_permission)
        return false;
    ++m_creations;
    m_filter = std::move(filter);
    m_exists = true;
    m_valid = true;
    m_enabled = false;
    return true;
}

void FakeFnKeySource::invalidate()
{
    m_exists = false;
    m_valid = false;
    m_enabled = false;
    m_filter = nullptr;
}

bool FakeFnKeySource::send(const KeyEvent& event)
{
    const bool disabledNotice =
        event.type == KeyEvent::tapDisabledByTimeout || event.type == KeyEvent::tapDisabledByUserInput;
    if (!m_exists || !m_filter || (!m_enabled && !disabledNotice))
        return true;
    if (disabledNotice)
        m_enabled = false;
    // Calls a copy, since the filter may call invalidate, which clears m_filter while it runs.
    Filter filter = m_filter;
    return filter(event);
}

} // namespace olvarin::platform
