#include "ClipPlayer.h"
#include "WavFormat.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace olvarin {

namespace {

class AudioOutputClipPlayer final : public ClipPlayer {
public:
    AudioOutputClipPlayer(const QAudioFormat& format, QByteArray samples)
        : m_samples(std::move(samples)), m_sink(QMediaDevices::defaultAudioOutput(), format)
    {
        m_buffer.setData(m_samples);
        m_buffer.open(QIODevice::ReadOnly);
    }

    // A sound output destroyed while it plays can be fed once more after its
    // stream is gone, which aborts the process; stopped first, it is not.
    ~AudioOutputClipPlayer() override { m_sink.stop(); }

    void setVolume(double volume) override { m_sink.setVolume(volume); }

    void playFromStart() override
    {
        m_sink.stop();
        m_buffer.seek(0);
        m_sink.start(&m_buffer);
    }

private:
    QByteArray m_samples;
    QBuffer m_buffer;
    QAudioSink m_sink;
};

} // namespace

std::unique_ptr<ClipPlayer> AudioOutputClipPlayerFactory::create(const QByteArray& wav)
{
    const auto parsed = parsePcmWav(wav);
    const auto format = parsed ? playbackFormat(*parsed) : std::nullopt;
    if (!format)
        return nullptr;
    return std::make_unique<AudioOutputClipPlayer>(*format, parsed->samples);
}

} // namespace olvarin
