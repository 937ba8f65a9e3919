#include "AudioInputs.h"

namespace olvarin {

void AudioInputs::update(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    emit availableChanged();
}

} // namespace olvarin
