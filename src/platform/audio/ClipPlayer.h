#pragma once

#include <QByteArray>
#include <memory>

namespace olvarin {

// A short sound held in memory, ready to play at once.
class ClipPlayer {
public:
    virtual ~ClipPlayer() = default;
    virtual void setVolume(double volume) = 0;
    // Plays from the beginning; a clip still sounding starts over.
    virtual void playFromStart() = 0;
};

class ClipPlayerFactory {
public:
    virtual ~ClipPlayerFactory() = default;
    // A player for a PCM WAV file in memory, or nullptr when the bytes are
    // not a WAV file the audio output can play.
    virtual std::unique_ptr<ClipPlayer> create(const QByteArray& wav) = 0;
};

// Plays through the default audio output (Qt Multimedia).
class AudioOutputClipPlayerFactory final : public ClipPlayerFactory {
public:
    std::unique_ptr<ClipPlayer> create(const QByteArray& wav) override;
};

} // namespace olvarin
