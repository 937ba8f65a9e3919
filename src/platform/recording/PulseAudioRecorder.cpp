/*
 * Records a sound-server stream into a WAV file, with the writing done by callbacks on the loop's
 * thread. record() writes a header for zero bytes and waits for the stream to be ready, and
 * onRead() then passes fragments to the file and the meter. stop(), or onState() when the input is
 * lost, closes the stream and rewrites the header with the final length. The loop's lock guards
 * the stream and the file, while the level and the time have a mutex and atomics of their own, so
 * reading them does not wait for that lock.
 */
#include "PulseAudioRecorder.h"

#include "PulseAudioShared.h"
#include "WavRecording.h"

#include <QFile>
#include <QMutex>
#include <atomic>
#include <sys/stat.h>

namespace olvarin {

namespace {

// Comes on top of the 1 second ensureUsable() may take, so record() can hold its caller for about
// 3 seconds.
constexpr pa_usec_t streamTimeout = 2000 * PA_USEC_PER_MSEC;
// About 10 ms of audio per fragment.
constexpr uint32_t fragmentBytes = RecordingFormat::bytesPerSecond / 100;

class PulseAudioRecorder final : public AudioRecorder {
public:
    PulseAudioRecorder(std::shared_ptr<PulseAudioConnection::Shared> shared, const QString& path)
        : m_shared(std::move(shared)), m_file(path)
    {
    }

    ~PulseAudioRecorder() override { stop(); }

    bool record() override
    {
        LoopLock lock(m_shared->loop);
        if (m_stopped || m_stream || !m_shared->ensureUsable())
            return false;
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        ::fchmod(m_file.handle(), 0600);
        m_file.write(wavHeader(0));

        const pa_sample_spec format{PA_SAMPLE_S16LE, RecordingFormat::sampleRate, RecordingFormat::channels};
        m_stream = pa_stream_new(m_shared->context, "Dictation", &format, nullptr);
        if (!m_stream) {
            discardFile();
            return false;
        }
        pa_stream_set_state_callback(m_stream, &PulseAudioRecorder::onState, this);
        pa_stream_set_read_callback(m_stream, &PulseAudioRecorder::onRead, this);
        const uint32_t serverDefault = uint32_t(-1);
        const pa_buffer_attr buffering{serverDefault, serverDefault, serverDefault, serverDefault,
                                       fragmentBytes};
        // The wait gives up the lock, so the first fragments may already be written before
        // record() returns.
        const bool connected =
            pa_stream_connect_record(m_stream, nullptr, &buffering, PA_STREAM_ADJUST_LATENCY) == 0 &&
            m_shared->waitUntil(
                [this] {
                    const pa_stream_state_t state = pa_stream_get_state(m_stream);
                    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
                },
                streamTimeout) &&
            pa_stream_get_state(m_stream) == PA_STREAM_READY;
        if (!connected) {
            // The stream goes first, so that no callback writes to the file being removed.
            closeStream();
            discardFile();
            return false;
        }
        // Set only now, so that a stream that fails while starting makes record() return false and
        // does not count as a lost input.
        m_recording = true;
        return true;
    }

    bool prepareToRecord() override
    {
        LoopLock lock(m_shared->loop);
        return m_shared->ensureUsable();
    }

    void updateMeters() override
    {
        QMutexLocker lock(&m_meterLock);
        m_power = m_meter.takeAveragePower();
    }

    double averagePower() const override
    {
        QMutexLocker lock(&m_meterLock);
        return m_power;
    }

    double currentTime() const override
    {
        // At 16 kHz, mono and 16 bits a second takes 32000 bytes, so 48000 bytes give 1.5 seconds.
        return double(m_dataBytes.load()) / RecordingFormat::bytesPerSecond;
    }

    bool inputLost() const override { return m_lost.load(); }

    void stop() override
    {
        LoopLock lock(m_shared->loop);
        m_stopped = true;
        // Closing the stream first makes the byte count final before the header is written. Both
        // steps do nothing when repeated, so stop() may follow a lost input or an earlier stop().
        closeStream();
        finishFile();
    }

    void deleteRecording() override
    {
        stop();
        QFile::remove(m_file.fileName());
    }

private:
    // With the loop's lock held, from here on.

    void closeStream()
    {
        if (!m_stream)
            return;
        releaseStream(m_stream);
        m_stream = nullptr;
        m_recording = false;
    }

    // Completes the header for everything written; the file is whole from
    // here on, whatever happens to the input.
    void finishFile()
    {
        if (!m_file.isOpen())
            return;
        m_file.seek(0);
        // The 32-bit length has room for about 37 hours at 32000 bytes per second.
        m_file.write(wavHeader(quint32(m_dataBytes.load())));
        m_file.close();
    }

    void discardFile()
    {
        m_file.close();
        m_file.remove();
    }

    void take(const void* data, size_t bytes)
    {
        QByteArray block = data ? QByteArray(static_cast<const char*>(data), qsizetype(bytes))
                                : QByteArray(qsizetype(bytes), '\0'); // a gap in the input is silence
        // Keeps the data in whole samples: 321 bytes would be cut to 320, and the odd byte is not
        // carried over.
        block.chop(block.size() % RecordingFormat::bytesPerSample);
        // Only blocks written in full add to the count from which the header and currentTime() are
        // made.
        if (block.isEmpty() || m_file.write(block) != block.size())
            return;
        m_dataBytes += block.size();
        QMutexLocker lock(&m_meterLock);
        // The meter takes a number of samples, so a 320-byte fragment counts as 160.
        m_meter.feed(reinterpret_cast<const qint16*>(block.constData()), block.size() / 2);
    }

    static void onRead(pa_stream* stream, size_t, void* data)
    {
        auto* self = static_cast<PulseAudioRecorder*>(data);
        const void* fragment = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &fragment, &bytes) == 0 &&
               bytes > 0) {
            // A gap arrives as null data with a size, and take() writes silence of that length so
            // that later audio keeps its place in time.
            self->take(fragment, bytes);
            pa_stream_drop(stream);
        }
    }

    static void onState(pa_stream* stream, void* data)
    {
        auto* self = static_cast<PulseAudioRecorder*>(data);
        if (self->m_recording && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
            // The server went away, or the source did with nowhere to move
            // the stream to.
            self->m_lost = true;
            // This runs on the loop's thread with the lock already held. The helpers are called
            // directly because stop() would take the lock, which is not allowed on this thread.
            self->closeStream();
            self->finishFile();
        }
        // Wakes record(), which waits for the stream to become ready or fail.
        pa_threaded_mainloop_signal(self->m_shared->loop, 0);
    }

    const std::shared_ptr<PulseAudioConnection::Shared> m_shared;
    QFile m_file;
    pa_stream* m_stream = nullptr;
    bool m_recording = false;
    bool m_stopped = false;
    std::atomic<qint64> m_dataBytes{0};
    std::atomic<bool> m_lost{false};
    mutable QMutex m_meterLock;
    PowerMeter m_meter;
    double m_power = silentPower;
};

} // namespace

AudioRecorderFactory::Created PulseAudioRecorderFactory::create(const QString& path)
{
    const auto& shared = m_connection.shared();
    {
        LoopLock lock(shared->loop);
        // Refuses only when the server is known to have no input. Without a usable connection the
        // recorder is still made, and its record() tries to reconnect.
        if (shared->usable() && shared->inputs == 0)
            return QStringLiteral("No microphone was found. Connect one and try again.");
    }
    return std::unique_ptr<AudioRecorder>(std::make_unique<PulseAudioRecorder>(shared, path));
}

bool PulseMicrophoneAccess::isAuthorized() const
{
    const auto& shared = m_connection.shared();
    LoopLock lock(shared->loop);
    return shared->usable() && shared->inputs > 0;
}

bool PulseMicrophoneAccess::requestAccess()
{
    const auto& shared = m_connection.shared();
    LoopLock lock(shared->loop);
    // The order matters: inputs is 0 until a survey is in, so it says nothing before
    // ensureUsable() succeeds.
    return shared->ensureUsable() && shared->inputs > 0;
}

} // namespace olvarin
