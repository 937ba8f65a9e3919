/*
 * Converts samples to a meter level and tells voice from noise by a threshold above a learned
 * floor.
 */
#include "SpeechDetector.h"

#include <algorithm>
#include <cmath>

namespace olvarin::onboarding {

namespace {
constexpr std::size_t remembered = 12;
constexpr int heardAtLeast = 6;
} // namespace

double meterLevel(std::span<const float> samples)
{
    if (samples.empty())
        return 0;
    float sum = 0;
    for (const float sample : samples)
        sum += sample * sample;
    const float rms = std::sqrt(sum / float(samples.size()));
    // The lower bound keeps the logarithm finite on silence. An RMS of 0.01 is −40 dB, so 12 / 42
    // to the power 0.75 gives about 0.39.
    const double decibels = 20 * std::log10(std::max(rms, 0.00001f));
    return std::pow(std::clamp((decibels + 52) / 42, 0.0, 1.0), 0.75);
}

bool SpeechDetector::isVoice(double level)
{
    if (!m_floor) {
        m_floor = level;
        return false;
    }
    // A floor of 0.1 gives 0.32. Only levels below the threshold move the floor, so speech does
    // not raise it.
    const double threshold = std::clamp(*m_floor + 0.22, 0.2, 0.5);
    const bool voice = level > threshold;
    if (!voice)
        m_floor = 0.92 * *m_floor + 0.08 * level;
    m_recent.push_back(voice);
    if (m_recent.size() > remembered)
        m_recent.pop_front();
    return voice;
}

bool SpeechDetector::heard(double level)
{
    isVoice(level);
    return std::count(m_recent.begin(), m_recent.end(), true) >= heardAtLeast;
}

} // namespace olvarin::onboarding
