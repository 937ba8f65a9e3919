#pragma once

#include <QByteArray>
#include <QObject>
#include <QThread>
#include <memory>

namespace olvarin {

// One mono sound held in memory, played in stereo with a balance pan, a volume
// that can glide, and an optional endless loop.
class SoundVoice {
public:
    virtual ~SoundVoice() = default;
    // Moves the volume to `volume` in a straight line over `fadeSeconds` (at once when 0).
    virtual void setVolume(double volume, double fadeSeconds = 0) = 0;
    // −1 is the left side only, 1 the right side only.
    virtual void setPan(double pan) = 0;
    virtual void setLooping(bool looping) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool playing() const = 0;
};

class SoundVoiceFactory {
public:
    virtual ~SoundVoiceFactory() = default;
    // nullptr when the bytes are not a 16-bit mono PCM WAV file the output can play.
    virtual std::unique_ptr<SoundVoice> create(const QByteArray& wav) = 0;
    // Takes over a voice of this factory whose owner goes away: it fades to
    // silence over fadeSeconds and stops a tenth of a second after that.
    virtual void release(std::unique_ptr<SoundVoice> voice, double fadeSeconds) = 0;
};

// Plays through the default audio output. Opening an output stream can take
// the sound server several milliseconds, so every stream is made, started
// and driven on an audio thread of the factory's own; the voices handed out
// only post their calls there and never wait.
class AudioOutputVoiceFactory final : public SoundVoiceFactory {
public:
    AudioOutputVoiceFactory();
    ~AudioOutputVoiceFactory() override;
    std::unique_ptr<SoundVoice> create(const QByteArray& wav) override;
    void release(std::unique_ptr<SoundVoice> voice, double fadeSeconds) override;

private:
    QThread m_thread;
    // Lives on the audio thread, the receiver of the voices' calls; it goes
    // with the thread.
    QObject* m_audio;
};

} // namespace olvarin
