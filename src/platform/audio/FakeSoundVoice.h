#pragma once

#include "SoundVoice.h"

#include <vector>

namespace olvarin {

// Records what would have been played and how.
class FakeSoundVoiceFactory final : public SoundVoiceFactory {
public:
    struct Voice {
        QByteArray wav;
        double volume = 1;
        double lastFade = 0;
        double pan = 0;
        bool looping = false;
        bool playing = false;
        int plays = 0;
        bool destroyed = false;
    };

    std::unique_ptr<SoundVoice> create(const QByteArray& wav) override;

    bool failCreation = false;
    std::vector<std::shared_ptr<Voice>> voices;
};

} // namespace olvarin
