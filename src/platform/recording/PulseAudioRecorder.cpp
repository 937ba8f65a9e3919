#include "PulseAudioRecorder.h"

#include "WavRecording.h"

#include <QFile>
#include <QMutex>
#include <atomic>
#include <functional>
#include <pulse/pulseaudio.h>
#include <sys/stat.h>

namespace olvarin {

namespace {

constexpr pa_usec_t connectTimeout = 1000 * PA_USEC_PER_MSEC;
constexpr pa_usec_t streamTimeout = 2000 * PA_USEC_PER_MSEC;
// About 10 ms of audio per fragment.
constexpr uint32_t fragmentBytes = RecordingFormat::bytesPerSecond / 100;

// Holds the loop's lock for a scope. Never taken on the loop's own thread.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

} // namespace

// The loop thread, the context and what the server told about its inputs.
// Every field is guarded by the loop's lock.
struct PulseAudioConnection::Shared {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    // The first listing of the sources since the context became ready is in.
    bool listed = false;
    int inputs = 0;

    pa_context_state_t state() const { return context ? pa_context_get_state(context) : PA_CONTEXT_FAILED; }
    bool usable() const { return state() == PA_CONTEXT_READY && listed; }
    bool gone() const { return !PA_CONTEXT_IS_GOOD(state()); }

    void connect()
    {
        dropContext();
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Olvarin");
        if (!context)
            return;
        pa_context_set_state_callback(context, &Shared::onState, this);
        pa_context_set_subscribe_callback(context, &Shared::onEvent, this);
        // The desktop runs the sound server; the application never starts one.
        pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    }

    void dropContext()
    {
        if (!context)
            return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
        listed = false;
        inputs = 0;
    }

    // Ready for a stream, reconnecting first when the server was lost.
    bool ensureUsable()
    {
        if (gone())
            connect();
        waitUntil([this] { return usable() || gone(); }, connectTimeout);
        return usable();
    }

    // Waits on the loop until done() holds or the timeout passes.
    bool waitUntil(const std::function<bool()>& done, pa_usec_t timeout)
    {
        bool timedOut = false;
        timeval when{};
        pa_timeval_add(pa_gettimeofday(&when), timeout);
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        struct Alarm {
            pa_threaded_mainloop* loop;
            bool* timedOut;
        } alarm{loop, &timedOut};
        pa_time_event* event = api->time_new(
            api, &when,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
                auto* alarm = static_cast<Alarm*>(data);
                *alarm->timedOut = true;
                pa_threaded_mainloop_signal(alarm->loop, 0);
            },
            &alarm);
        while (!done() && !timedOut)
            pa_threaded_mainloop_wait(loop);
        api->time_free(event);
        return done();
    }

    void listSources()
    {
        struct Listing {
            Shared* shared;
            pa_context* context;
            int inputs = 0;
        };
        auto* listing = new Listing{this, context};
        pa_operation* operation = pa_context_get_source_info_list(
            context,
            [](pa_context*, const pa_source_info* info, int eol, void* data) {
                auto* listing = static_cast<Listing*>(data);
                if (eol == 0 && info) {
                    if (info->monitor_of_sink == PA_INVALID_INDEX)
                        ++listing->inputs;
                    return;
                }
                // A listing of a context since replaced tells nothing.
                if (eol > 0 && listing->shared->context == listing->context) {
                    listing->shared->inputs = listing->inputs;
                    listing->shared->listed = true;
                }
                pa_threaded_mainloop_signal(listing->shared->loop, 0);
                delete listing;
            },
            listing);
        if (operation)
            pa_operation_unref(operation);
        else
            delete listing;
    }

    static void onState(pa_context* context, void* data)
    {
        auto* shared = static_cast<Shared*>(data);
        if (pa_context_get_state(context) == PA_CONTEXT_READY) {
            if (pa_operation* operation =
                    pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SOURCE, nullptr, nullptr))
                pa_operation_unref(operation);
            shared->listSources();
        }
        pa_threaded_mainloop_signal(shared->loop, 0);
    }

    static void onEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* data)
    {
        const auto what = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (what == PA_SUBSCRIPTION_EVENT_NEW || what == PA_SUBSCRIPTION_EVENT_REMOVE)
            static_cast<Shared*>(data)->listSources();
    }
};

PulseAudioConnection::PulseAudioConnection() : m_shared(std::make_shared<Shared>())
{
    m_shared->loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(m_shared->loop, "audio-input");
    pa_threaded_mainloop_start(m_shared->loop);
    LoopLock lock(m_shared->loop);
    m_shared->connect();
}

PulseAudioConnection::~PulseAudioConnection()
{
    {
        LoopLock lock(m_shared->loop);
        m_shared->dropContext();
    }
    pa_threaded_mainloop_stop(m_shared->loop);
    pa_threaded_mainloop_free(m_shared->loop);
    m_shared->loop = nullptr;
}

namespace {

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
            closeStream();
            discardFile();
            return false;
        }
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
        return double(m_dataBytes.load()) / RecordingFormat::bytesPerSecond;
    }

    bool inputLost() const override { return m_lost.load(); }

    void stop() override
    {
        LoopLock lock(m_shared->loop);
        m_stopped = true;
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
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
            pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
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
        block.chop(block.size() % RecordingFormat::bytesPerSample);
        if (block.isEmpty() || m_file.write(block) != block.size())
            return;
        m_dataBytes += block.size();
        QMutexLocker lock(&m_meterLock);
        m_meter.feed(reinterpret_cast<const qint16*>(block.constData()), block.size() / 2);
    }

    static void onRead(pa_stream* stream, size_t, void* data)
    {
        auto* self = static_cast<PulseAudioRecorder*>(data);
        const void* fragment = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &fragment, &bytes) == 0 &&
               bytes > 0) {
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
            self->closeStream();
            self->finishFile();
        }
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
    return shared->ensureUsable() && shared->inputs > 0;
}

} // namespace olvarin
