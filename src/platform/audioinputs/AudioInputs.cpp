/*
 * Stores the new state before emitting, so slots read current values; a change of defaultId alone
 * emits just devicesChanged.
 */
#include "AudioInputs.h"

namespace olvarin {

void AudioInputs::update(const State& state)
{
    if (state == m_state)
        return;
    const State before = std::exchange(m_state, state);
    if (before.available != state.available)
        emit availableChanged();
    if (before.defaultName != state.defaultName)
        emit defaultNameChanged();
    emit devicesChanged();
}

} // namespace olvarin
