#include "SoundVoice.h"
#include "StereoVoiceMixer.h"
#include "WavFormat.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

namespace olvarin {

namespace {

// Hands the mixer's frames to the audio output as it asks for them.
class MixerDevice final : public QIODevice {
public:
    explicit MixerDevice(StereoVoiceMixer& mixer) : m_mixer(mixer) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_mixer.finished(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const auto frames = m_mixer.mix({reinterpret_cast<qint16*>(data), size_t(maxSize / 4) * 2});
        return frames * 4;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    StereoVoiceMixer& m_mixer;
};

class AudioOutputVoice final : public SoundVoice {
public:
    AudioOutputVoice(QByteArray samples, int sampleRate)
        : m_mixer(std::move(samples), sampleRate), m_device(m_mixer),
          m_sink(QMediaDevices::defaultAudioOutput(), format(sampleRate))
    {
    }

    ~AudioOutputVoice() override { m_sink.stop(); }

    void setVolume(double volume, double fadeSeconds) override { m_mixer.setVolume(volume, fadeSeconds); }
    void setPan(double pan) override { m_mixer.setPan(pan); }
    void setLooping(bool looping) override { m_mixer.setLooping(looping); }

    void play() override
    {
        m_sink.stop();
        m_mixer.rewind();
        m_started = true;
        m_sink.start(&m_device);
    }

    void stop() override
    {
        m_started = false;
        m_sink.stop();
    }

    bool playing() const override { return m_started && !m_mixer.finished(); }

private:
    static QAudioFormat format(int sampleRate)
    {
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        return format;
    }

    StereoVoiceMixer m_mixer;
    MixerDevice m_device;
    QAudioSink m_sink;
    bool m_started = false;
};

} // namespace

std::unique_ptr<SoundVoice> AudioOutputVoiceFactory::create(const QByteArray& wav)
{
    const auto parsed = parsePcmWav(wav);
    if (!parsed || parsed->channels != 1 || parsed->bitsPerSample != 16 || parsed->sampleRate <= 0)
        return nullptr;
    return std::make_unique<AudioOutputVoice>(parsed->samples, parsed->sampleRate);
}

} // namespace olvarin
