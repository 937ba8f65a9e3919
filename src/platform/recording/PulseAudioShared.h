#pragma once

// What the classes on one sound-server connection share; private to this
// folder.
#include "PulseAudioRecorder.h"

#include <QString>
#include <functional>
#include <map>
#include <pulse/pulseaudio.h>
#include <string>

namespace olvarin {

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

// The loop thread, the context and what the server told about its inputs.
// Every field is guarded by the loop's lock.
struct PulseAudioConnection::Shared {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    // The first survey of the inputs since the context became ready is in.
    bool listed = false;
    // Sources that are not monitors of outputs.
    int inputs = 0;
    // The server's default source, by name and as the user knows it (empty
    // when it is the monitor of an output or there is none).
    std::string defaultSource;
    QString defaultInputName;
    // Called on the loop's thread, with the lock held, after every survey
    // and when the server went away. They must only post work elsewhere.
    std::map<int, std::function<void()>> watchers;
    int nextWatcher = 0;

    pa_context_state_t state() const { return context ? pa_context_get_state(context) : PA_CONTEXT_FAILED; }
    bool usable() const { return state() == PA_CONTEXT_READY && listed; }
    bool gone() const { return !PA_CONTEXT_IS_GOOD(state()); }

    void connect();
    void dropContext();
    // Ready for a stream, reconnecting first when the server was lost.
    bool ensureUsable();
    // Waits on the loop until done() holds or the timeout passes.
    bool waitUntil(const std::function<bool()>& done, pa_usec_t timeout);
    // Asks the server for its default source and its inputs.
    void survey();
    void notify();

    static void onState(pa_context* context, void* data);
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t, void* data);
};

// With the loop's lock held: clears the stream's callbacks and releases it.
// A stream the server is still making cannot be disconnected yet (the
// server would go on recording for nobody): it is closed once made.
void releaseStream(pa_stream* stream);

} // namespace olvarin
