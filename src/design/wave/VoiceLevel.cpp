/*
 * Stores a new level before signalling it; an equal value signals nothing.
 */
#include "VoiceLevel.h"

namespace olvarin::design {

void VoiceLevel::setTarget(double target)
{
    if (m_target == target)
        return;
    m_target = target;
    emit targetChanged();
}

} // namespace olvarin::design
