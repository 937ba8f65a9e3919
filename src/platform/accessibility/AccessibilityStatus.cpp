/*
 * Stores a new answer before announcing it; repeats stay silent.
 */
#include "AccessibilityStatus.h"

namespace olvarin {

void AccessibilityStatus::update(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

} // namespace olvarin
