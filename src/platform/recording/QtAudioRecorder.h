#pragma once

#include "AudioRecorder.h"

namespace olvarin {

// Records the default audio input through Qt Multimedia on a thread of its
// own, so the file keeps being written whatever the main thread does.
class QtAudioRecorderFactory final : public AudioRecorderFactory {
public:
    Created create(const QString& path) override;
};

// Granted while the system has an audio input device.
class QtMicrophoneAccess final : public MicrophoneAccess {
public:
    bool isAuthorized() const override;
    bool requestAccess() override { return isAuthorized(); }
};

} // namespace olvarin
