#pragma once

#include "AudioInputs.h"

#include <vector>

namespace olvarin {

// Audio inputs plugged in and out by hand, with taps the test feeds.
class FakeAudioInputs final : public AudioInputs {
    Q_OBJECT
public:
    using AudioInputs::AudioInputs;

    // One input named name as the default, or none.
    void set(bool available, const QString& name = QStringLiteral("Built-in Microphone"));
    // Another input of that name becomes the default.
    void switchTo(const QString& name);

    std::unique_ptr<InputTap> tap(Samples samples) override;
    // Hands the samples to every open tap, on the caller's thread.
    void feed(std::span<const float> samples);
    int openTaps() const { return int(m_taps.size()); }
    int tapsOpened() const { return m_opened; }

private:
    class Tap;
    std::vector<Tap*> m_taps;
    int m_opened = 0;
};

} // namespace olvarin
