#pragma once

#include "AudioInputs.h"

namespace olvarin {

// Audio inputs plugged in and out by hand.
class FakeAudioInputs final : public AudioInputs {
    Q_OBJECT
public:
    using AudioInputs::AudioInputs;

    void set(bool available) { update(available); }
};

} // namespace olvarin
