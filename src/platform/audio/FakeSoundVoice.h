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
        // Handed back to fade out over lastFade.
        bool released = false;
    };

    std::unique_ptr<SoundVoice> create(const QByteArray& wav) override;
    // Keeps the voice, faded to 0, as the output would until its fade is over.
    void release(std::unique_ptr<SoundVoice> voice, double fadeSeconds) override;

    bool failCreation = false;
    std::vector<std::shared_ptr<Voice>> voices;
    std::vector<std::unique_ptr<SoundVoice>> releasedVoices;
};

} // namespace olvarin
