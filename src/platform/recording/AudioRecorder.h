#pragma once

#include <QString>
#include <memory>
#include <variant>

namespace olvarin {

// One recording into a WAV file: 16 kHz, mono, 16-bit signed little-endian
// PCM. All calls but stop() come from the main thread; stop() may come from
// any thread and returns once the file is complete.
class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;

    // Starts recording; false when the input could not start.
    virtual bool record() = 0;
    // Opens the input without recording (warms the audio system up).
    virtual bool prepareToRecord() = 0;
    // Takes a new reading of the input level.
    virtual void updateMeters() = 0;
    // The average power of channel 0 at the last reading, in dB relative to
    // full scale: 0 at most, -160 for silence.
    virtual double averagePower() const = 0;
    // Seconds of audio recorded so far.
    virtual double currentTime() const = 0;
    // The input went away while recording (the sound server or the device).
    // The recording ended there and its file is complete up to that point.
    virtual bool inputLost() const = 0;
    // Ends the recording and completes the file's header.
    virtual void stop() = 0;
    // Stops and removes the file.
    virtual void deleteRecording() = 0;
};

class AudioRecorderFactory {
public:
    using Created = std::variant<std::unique_ptr<AudioRecorder>, QString>;
    virtual ~AudioRecorderFactory() = default;
    // A recorder that writes to path, or the reason it cannot be made, in
    // words for the user.
    virtual Created create(const QString& path) = 0;
};

// Whether the application may use the microphone. Linux has no permission
// for it: access counts as granted when an input device exists.
class MicrophoneAccess {
public:
    virtual ~MicrophoneAccess() = default;
    virtual bool isAuthorized() const = 0;
    // Asks when the answer is not known yet; here it is always known.
    virtual bool requestAccess() = 0;
};

constexpr double silentPower = -160.0;

} // namespace olvarin
