#pragma once

#include <deque>
#include <optional>
#include <span>

namespace olvarin::onboarding {

// The level of one buffer of input samples, 0 to 1 (−52 dBFS and below give 0, −10 dBFS and above 1).
double meterLevel(std::span<const float> samples);

// Learns the room's noise floor from successive meter levels and tells voice from noise.
class SpeechDetector {
public:
    // One classification step: true when the level stands clearly above the learned floor.
    bool isVoice(double level);
    // isVoice(level), then true when more than five of the last twelve levels were voice.
    bool heard(double level);

    std::optional<double> floor() const { return m_floor; }

    // Counters the key test keeps here; the detector itself never touches them.
    int voiced = 0;
    int quiet = 0;

private:
    std::optional<double> m_floor;
    std::deque<bool> m_recent;
};

} // namespace olvarin::onboarding
