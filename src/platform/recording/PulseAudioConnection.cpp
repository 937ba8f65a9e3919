/*
 * Keeps a context on a threaded mainloop connected to the sound server, along with a cached
 * picture of its inputs. A context that becomes ready subscribes to changes and starts a survey,
 * and later source or server events start further ones. A completed survey stores its result and
 * tells the watchers. Other threads take the loop's lock to read the cached fields, or sleep in
 * waitUntil() until a callback signals the loop.
 */
#include "PulseAudioShared.h"

namespace olvarin {

namespace {

constexpr pa_usec_t connectTimeout = 1000 * PA_USEC_PER_MSEC;

} // namespace

void PulseAudioConnection::Shared::connect()
{
    // A libpulse context can be connected only once, so each attempt begins with a new one.
    dropContext();
    context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Olvarin");
    if (!context)
        return;
    pa_context_set_state_callback(context, &Shared::onState, this);
    pa_context_set_subscribe_callback(context, &Shared::onEvent, this);
    // The desktop runs the sound server; the application never starts one.
    pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

namespace {

void closeStream(pa_stream* stream)
{
    // Disconnecting changes the state, which would otherwise call back into an owner that may be
    // going away.
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

} // namespace

void releaseStream(pa_stream* stream)
{
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    if (pa_stream_get_state(stream) != PA_STREAM_CREATING) {
        closeStream(stream);
        return;
    }
    // The owner's callback is replaced by one without user data, so the owner may be destroyed
    // while the server is still making the stream. The reference is kept until closeStream() drops
    // it.
    pa_stream_set_state_callback(
        stream,
        [](pa_stream* made, void*) {
            if (pa_stream_get_state(made) != PA_STREAM_CREATING)
                closeStream(made);
        },
        nullptr);
}

void PulseAudioConnection::Shared::dropContext()
{
    if (!context)
        return;
    // Cleared first, so that the disconnect below does not reach onState() and notify the
    // watchers.
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
    listed = false;
    inputs = 0;
    defaultSource.clear();
    defaultInputName.clear();
}

// A context that is still connecting is neither gone nor usable, so it is waited for and not
// replaced. Being ready is not enough: usable() also needs the first survey, without which inputs
// would still read 0.
bool PulseAudioConnection::Shared::ensureUsable()
{
    if (gone())
        connect();
    waitUntil([this] { return usable() || gone(); }, connectTimeout);
    return usable();
}

// Call with the loop's lock held, from another thread. The wait gives up the lock while it sleeps,
// which lets callbacks run, and any signal ends it, so done() is checked again each time. The time
// event provides a signal even when the server stays silent.
bool PulseAudioConnection::Shared::waitUntil(const std::function<bool()>& done, pa_usec_t timeout)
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
    // The event points at locals of this call and must be freed before they go. Asking done() once
    // more lets a condition met just as the time ran out count as success.
    api->time_free(event);
    return done();
}

namespace {

// One answer to "which is the default source, and which inputs are there",
// gathered over two requests.
struct Survey {
    PulseAudioConnection::Shared* shared;
    pa_context* context;
    std::string defaultSource;
    QString defaultInputName;
    int inputs = 0;

    // Deletes the survey, so callers must not touch it afterwards. An incomplete one signals too,
    // so that waiting threads check their condition again.
    void finish(bool complete)
    {
        // A survey of a context since replaced tells nothing.
        if (complete && shared->context == context) {
            shared->inputs = inputs;
            shared->defaultSource = defaultSource;
            shared->defaultInputName = defaultInputName;
            shared->listed = true;
            shared->notify();
        }
        pa_threaded_mainloop_signal(shared->loop, 0);
        delete this;
    }

    // Runs once for each source with eol 0, then a last time with eol above 0 at the end of the
    // list or below 0 on an error, when the partial count is thrown away.
    static void onSource(pa_context*, const pa_source_info* info, int eol, void* data)
    {
        auto* survey = static_cast<Survey*>(data);
        if (eol == 0 && info) {
            if (info->monitor_of_sink != PA_INVALID_INDEX)
                return;
            ++survey->inputs;
            // This comparison is why the server is asked for its default before the list is
            // requested.
            if (info->name && survey->defaultSource == info->name)
                survey->defaultInputName =
                    QString::fromUtf8(info->description ? info->description : info->name);
            return;
        }
        survey->finish(eol > 0);
    }

    static void onServer(pa_context* context, const pa_server_info* info, void* data)
    {
        auto* survey = static_cast<Survey*>(data);
        if (info && info->default_source_name)
            survey->defaultSource = info->default_source_name;
        if (pa_operation* operation = pa_context_get_source_info_list(context, &Survey::onSource, survey))
            pa_operation_unref(operation);
        else
            survey->finish(false);
    }
};

} // namespace

void PulseAudioConnection::Shared::survey()
{
    // The callbacks take over the survey once the request is sent. Counting in a separate object
    // keeps readers from seeing a half-finished count.
    auto* survey = new Survey{this, context, {}, {}, 0};
    if (pa_operation* operation = pa_context_get_server_info(context, &Survey::onServer, survey))
        pa_operation_unref(operation);
    else
        delete survey;
}

void PulseAudioConnection::Shared::notify()
{
    for (const auto& [id, watcher] : watchers)
        watcher();
}

void PulseAudioConnection::Shared::onState(pa_context* context, void* data)
{
    auto* shared = static_cast<Shared*>(data);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        // Inputs coming and going, and a new default (a server change).
        const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
        if (pa_operation* operation = pa_context_subscribe(context, mask, nullptr, nullptr))
            pa_operation_unref(operation);
        shared->survey();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        // The failed context stays in place, where gone() reports it, until connect() replaces it.
        shared->listed = false;
        shared->inputs = 0;
        shared->notify();
    }
    pa_threaded_mainloop_signal(shared->loop, 0);
}

void PulseAudioConnection::Shared::onEvent(pa_context*, pa_subscription_event_type_t type, uint32_t,
                                           void* data)
{
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto what = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // Changes to an existing source, such as its volume, do not alter the count and start no
    // survey.
    const bool sourceCameOrWent = facility == PA_SUBSCRIPTION_EVENT_SOURCE &&
                                  (what == PA_SUBSCRIPTION_EVENT_NEW || what == PA_SUBSCRIPTION_EVENT_REMOVE);
    if (sourceCameOrWent || facility == PA_SUBSCRIPTION_EVENT_SERVER)
        static_cast<Shared*>(data)->survey();
}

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
        // The lock must be released before the loop is stopped, because stopping waits for the
        // loop's thread to end.
        LoopLock lock(m_shared->loop);
        m_shared->dropContext();
    }
    pa_threaded_mainloop_stop(m_shared->loop);
    pa_threaded_mainloop_free(m_shared->loop);
    m_shared->loop = nullptr;
}

} // namespace olvarin
