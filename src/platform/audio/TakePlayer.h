#pragma once

#include <QString>
#include <memory>
#include <variant>

namespace olvarin {

// Plays one recorded WAV file from the start.
class TakePlayer {
public:
    virtual ~TakePlayer() = default;
    // False when the output did not start.
    virtual bool play() = 0;
    // Still sounding: false once the audio has ended or was stopped.
    virtual bool isPlaying() const = 0;
    virtual void stop() = 0;
};

class TakePlayerFactory {
public:
    virtual ~TakePlayerFactory() = default;
    // A player for the file, or the user-readable reason there is none (the
    // file cannot be read, or it is not a PCM WAV file).
    virtual std::variant<std::unique_ptr<TakePlayer>, QString> create(const QString& path) = 0;
};

// Plays through the default audio output (Qt Multimedia).
class AudioOutputTakePlayerFactory final : public TakePlayerFactory {
public:
    std::variant<std::unique_ptr<TakePlayer>, QString> create(const QString& path) override;
};

} // namespace olvarin
