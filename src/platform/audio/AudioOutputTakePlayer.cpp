/*
 * Plays a recorded WAV file from memory through the default audio output. The factory reads and
 * parses the whole file first, so a player exists only for a format the output can play; otherwise
 * the caller gets a message to show, naming the file without its folder.
 */
#include "TakePlayer.h"
#include "WavFormat.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

namespace olvarin {

namespace {

class AudioOutputTakePlayer final : public TakePlayer {
public:
    AudioOutputTakePlayer(const QAudioFormat& format, QByteArray samples)
        : m_samples(std::move(samples)), m_sink(QMediaDevices::defaultAudioOutput(), format)
    {
        m_buffer.setData(m_samples);
        m_buffer.open(QIODevice::ReadOnly);
    }

    // Stopped before it goes, for the reason the clip player gives.
    ~AudioOutputTakePlayer() override { m_sink.stop(); }

    bool play() override
    {
        m_buffer.seek(0);
        m_sink.start(&m_buffer);
        // A failed start is told by the sink's error or state, as start() itself returns nothing.
        return m_sink.error() == QAudio::NoError && m_sink.state() == QAudio::ActiveState;
    }

    // The sink leaves the active state when the buffer runs dry, so a take that reached its end
    // counts as not playing.
    bool isPlaying() const override { return m_sink.state() == QAudio::ActiveState; }

    void stop() override { m_sink.stop(); }

private:
    QByteArray m_samples;
    // Declared before the sink, so it is destroyed after it: the sink reads from this buffer while
    // it plays.
    QBuffer m_buffer;
    QAudioSink m_sink;
};

} // namespace

std::variant<std::unique_ptr<TakePlayer>, QString> AudioOutputTakePlayerFactory::create(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The file “%1” couldn’t be opened: %2.").arg(name, file.errorString());
    const auto parsed = parsePcmWav(file.readAll());
    const auto format = parsed ? playbackFormat(*parsed) : std::nullopt;
    if (!format)
        return QStringLiteral("The file “%1” couldn’t be opened because it isn’t in the correct format.")
            .arg(name);
    return std::make_unique<AudioOutputTakePlayer>(*format, parsed->samples);
}

} // namespace olvarin
