/*
 * Plays mono sounds as stereo voices whose volume, pan and looping can change while they sound.
 * The factory owns one audio thread, and each ThreadedVoice posts its calls there to an
 * OutputStream, where the sink pulls frames from the mixer through MixerDevice. Caller and audio
 * thread share the stream through a shared pointer, but only the audio thread touches what is in
 * it. Queued calls run in the order they were posted, so the stream exists before any later call
 * reaches it.
 */
#include "SoundVoice.h"
#include "StereoVoiceMixer.h"
#include "WavFormat.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <optional>

namespace olvarin {

namespace {

// Hands the mixer's frames to the audio output as it asks for them.
class MixerDevice final : public QIODevice {
public:
    explicit MixerDevice(StereoVoiceMixer& mixer) : m_mixer(mixer) { open(QIODevice::ReadOnly); }

    // The mixer makes frames on demand, so the device has no size and no position to seek to.
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_mixer.finished(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // A stereo frame is two 16-bit samples, or 4 bytes: a request for 4096 bytes asks the
        // mixer for 1024 frames, a span of 2048 samples. Bytes beyond the last whole frame are
        // left unused.
        const auto frames = m_mixer.mix({reinterpret_cast<qint16*>(data), size_t(maxSize / 4) * 2});
        return frames * 4;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    StereoVoiceMixer& m_mixer;
};

// One voice's output stream; made, used and destroyed on the audio thread.
class OutputStream {
public:
    OutputStream(QByteArray samples, int sampleRate)
        : m_mixer(std::move(samples), sampleRate), m_device(m_mixer),
          m_sink(QMediaDevices::defaultAudioOutput(), format(sampleRate))
    {
    }

    ~OutputStream() { m_sink.stop(); }

    void setVolume(double volume, double fadeSeconds) { m_mixer.setVolume(volume, fadeSeconds); }
    void setPan(double pan) { m_mixer.setPan(pan); }
    void setLooping(bool looping) { m_mixer.setLooping(looping); }

    void play()
    {
        // Stopping first keeps the sink from pulling frames while the mixer is rewound, and lets a
        // voice that still sounds start over.
        m_sink.stop();
        m_mixer.rewind();
        m_sink.start(&m_device);
    }

    void stop() { m_sink.stop(); }

private:
    static QAudioFormat format(int sampleRate)
    {
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        return format;
    }

    // The order matters: the device refers to the mixer and the sink reads from the device, so
    // they are built in this order and destroyed in reverse.
    StereoVoiceMixer m_mixer;
    MixerDevice m_device;
    QAudioSink m_sink;
};

// The caller's side of a voice: its calls go to the stream on the audio
// thread in the order they were made. Whether it still plays is worked out
// from the sound's length, without asking the audio thread.
class ThreadedVoice final : public SoundVoice {
public:
    // The samples are 16-bit mono, so 88200 bytes at 44100 Hz are 44100 samples, or one second.
    // The rate must be above zero, which the factory checks.
    ThreadedVoice(QObject& audio, const QByteArray& samples, int sampleRate)
        : m_audio(&audio), m_length(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(double(samples.size() / 2) / sampleRate)))
    {
        post([samples, sampleRate](Stream& stream) { stream.emplace(samples, sampleRate); });
    }

    ~ThreadedVoice() override
    {
        // After release() the stream closes itself; a reset posted here would cut the fade short.
        if (!m_released)
            post([](Stream& stream) { stream.reset(); });
    }

    // The stream fades out and goes on the audio thread, whatever becomes
    // of this voice meanwhile.
    void release(double fadeSeconds)
    {
        m_released = true;
        QObject* audio = m_audio;
        const auto stream = m_stream;
        // The extra 100 ms let the fade reach the output before the stream closes: a fade of 0.25
        // s closes after 350 ms.
        const int closeAfterMs = int(std::lround(fadeSeconds * 1000)) + 100;
        QMetaObject::invokeMethod(
            m_audio,
            [audio, stream, fadeSeconds, closeAfterMs] {
                if (*stream)
                    (*stream)->setVolume(0, fadeSeconds);
                // The lambda's copy of the shared pointer keeps the stream alive until the timer
                // fires, and the audio object as context makes it fire on the audio thread.
                QTimer::singleShot(closeAfterMs, audio, [stream] { stream->reset(); });
            },
            Qt::QueuedConnection);
    }

    void setVolume(double volume, double fadeSeconds) override
    {
        post([volume, fadeSeconds](Stream& stream) { stream->setVolume(volume, fadeSeconds); });
    }
    void setPan(double pan) override
    {
        post([pan](Stream& stream) { stream->setPan(pan); });
    }
    void setLooping(bool looping) override
    {
        m_looping = looping;
        post([looping](Stream& stream) { stream->setLooping(looping); });
    }

    void play() override
    {
        m_startedAt = std::chrono::steady_clock::now();
        post([](Stream& stream) { stream->play(); });
    }

    void stop() override
    {
        m_startedAt.reset();
        post([](Stream& stream) { stream->stop(); });
    }

    bool playing() const override
    {
        // A looping voice plays until stop(); any other until its length has passed since the last
        // play().
        return m_startedAt && (m_looping || std::chrono::steady_clock::now() - *m_startedAt < m_length);
    }

private:
    using Stream = std::optional<OutputStream>;

    // Captures the shared pointer, not this, so a call still queued when the voice is destroyed
    // has a valid target.
    template <typename Call> void post(Call call)
    {
        QMetaObject::invokeMethod(
            m_audio, [stream = m_stream, call] { call(*stream); }, Qt::QueuedConnection);
    }

    QObject* m_audio;
    std::shared_ptr<Stream> m_stream = std::make_shared<Stream>();
    std::chrono::steady_clock::duration m_length;
    std::optional<std::chrono::steady_clock::time_point> m_startedAt;
    bool m_looping = false;
    bool m_released = false;
};

} // namespace

// The object has no parent, which moveToThread() requires. It serves as the address for work on
// the audio thread and is deleted when that thread finishes.
AudioOutputVoiceFactory::AudioOutputVoiceFactory() : m_audio(new QObject)
{
    m_thread.setObjectName(QStringLiteral("audio output"));
    m_audio->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_audio, &QObject::deleteLater);
    m_thread.start();
}

// Waits for the thread to end before its members go. Voices post to the audio object, so they must
// be gone before the factory.
AudioOutputVoiceFactory::~AudioOutputVoiceFactory()
{
    m_thread.quit();
    m_thread.wait();
}

std::unique_ptr<SoundVoice> AudioOutputVoiceFactory::create(const QByteArray& wav)
{
    const auto parsed = parsePcmWav(wav);
    // The voice's length and the mixer's input rest on 16-bit mono samples and a positive rate, so
    // anything else is refused.
    if (!parsed || parsed->channels != 1 || parsed->bitsPerSample != 16 || parsed->sampleRate <= 0)
        return nullptr;
    return std::make_unique<ThreadedVoice>(*m_audio, parsed->samples, parsed->sampleRate);
}

// Takes ownership, so the voice is destroyed on return while its stream fades on. A voice of
// another kind is simply destroyed, without a fade.
void AudioOutputVoiceFactory::release(std::unique_ptr<SoundVoice> voice, double fadeSeconds)
{
    if (auto* threaded = dynamic_cast<ThreadedVoice*>(voice.get()))
        threaded->release(fadeSeconds);
}

} // namespace olvarin
