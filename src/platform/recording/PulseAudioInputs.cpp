/*
 * Presents the server's inputs on this object's thread and hands out taps for measuring their
 * level. A watcher on the shared connection fires on the loop's thread and only posts read(),
 * which copies the cached fields under the lock and passes them to update(). A tap is a record
 * stream of its own on the same context, and its samples reach the caller's function on the loop's
 * thread.
 */
#include "PulseAudioInputs.h"

#include "PulseAudioShared.h"

namespace olvarin {

namespace {

// About 43 ms of audio per fragment: a level every 2048 samples.
constexpr uint32_t tapFragmentBytes = 2048 * sizeof(float);

// The destructor takes the loop's lock, so a tap must not be destroyed from inside its samples
// function.
class PulseInputTap final : public InputTap {
public:
    PulseInputTap(std::shared_ptr<PulseAudioConnection::Shared> shared, AudioInputs::Samples samples)
        : m_shared(std::move(shared)), m_samples(std::move(samples))
    {
    }

    // With the loop's lock held. The stream runs on; nothing waits for it.
    bool open()
    {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, uint32_t(AudioInputs::tapSampleRate), 1};
        m_stream = pa_stream_new(m_shared->context, "Microphone level", &format, nullptr);
        if (!m_stream)
            return false;
        pa_stream_set_read_callback(m_stream, &PulseInputTap::onRead, this);
        pa_stream_set_state_callback(
            m_stream,
            [](pa_stream*, void* loop) {
                pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
            },
            m_shared->loop);
        const uint32_t serverDefault = uint32_t(-1);
        // Only the last field matters to a record stream: 2048 floats, or 8192 bytes, per
        // fragment.
        const pa_buffer_attr buffering{serverDefault, serverDefault, serverDefault, serverDefault,
                                       tapFragmentBytes};
        // The null device selects the server's default source. Success means only that the request
        // went out, not that the stream is ready.
        return pa_stream_connect_record(m_stream, nullptr, &buffering, PA_STREAM_ADJUST_LATENCY) == 0;
    }

    // Under the loop's lock the server's thread is outside every callback;
    // released, the stream calls this tap no more.
    ~PulseInputTap() override
    {
        LoopLock lock(m_shared->loop);
        if (m_stream)
            releaseStream(m_stream);
    }

private:
    static void onRead(pa_stream* stream, size_t, void* data)
    {
        auto* self = static_cast<PulseInputTap*>(data);
        const void* fragment = nullptr;
        size_t bytes = 0;
        // One call may stand for several queued fragments, so the queue is emptied. Zero bytes
        // means there is nothing left and nothing to drop, while a hole has a size but no data and
        // must still be dropped.
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &fragment, &bytes) == 0 &&
               bytes > 0) {
            // A hole in the input carries no samples to measure.
            if (fragment)
                self->m_samples({static_cast<const float*>(fragment), bytes / sizeof(float)});
            // The samples lie in the stream's own buffer and are gone after this.
            pa_stream_drop(stream);
        }
    }

    const std::shared_ptr<PulseAudioConnection::Shared> m_shared;
    AudioInputs::Samples m_samples;
    pa_stream* m_stream = nullptr;
};

} // namespace

PulseAudioInputs::PulseAudioInputs(PulseAudioConnection& connection, QObject* parent)
    : AudioInputs(parent), m_shared(connection.shared())
{
    {
        LoopLock lock(m_shared->loop);
        m_watcher = m_shared->nextWatcher++;
        m_shared->watchers.emplace(m_watcher, [this] {
            QMetaObject::invokeMethod(this, &PulseAudioInputs::read, Qt::QueuedConnection);
        });
    }
    // Picks up a survey that finished before the watcher was registered.
    read();
}

PulseAudioInputs::~PulseAudioInputs()
{
    // With the lock held no watcher can be running, so none uses this object after the erase.
    LoopLock lock(m_shared->loop);
    m_shared->watchers.erase(m_watcher);
}

void PulseAudioInputs::refresh()
{
    {
        LoopLock lock(m_shared->loop);
        // Its answer comes as an event once the server is back.
        if (m_shared->gone())
            m_shared->connect();
    }
    read();
}

void PulseAudioInputs::read()
{
    State state;
    {
        LoopLock lock(m_shared->loop);
        if (m_shared->usable() && m_shared->inputs > 0)
            state = {true, QString::fromStdString(m_shared->defaultSource), m_shared->defaultInputName};
    }
    update(state);
}

std::unique_ptr<InputTap> PulseAudioInputs::tap(Samples samples)
{
    auto tap = std::make_unique<PulseInputTap>(m_shared, std::move(samples));
    bool opened = false;
    {
        LoopLock lock(m_shared->loop);
        opened = m_shared->usable() && m_shared->inputs > 0 && tap->open();
    }
    // A tap that failed to open is destroyed here, after the lock is released, since its
    // destructor takes the lock itself.
    if (!opened)
        return nullptr;
    return tap;
}

} // namespace olvarin
