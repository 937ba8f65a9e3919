#pragma once

#include "PulseAudioRecorder.h"
#include "platform/audioinputs/AudioInputs.h"

namespace olvarin {

// The sound server's inputs through the application's one connection: the
// server's own events (an input plugged in or out, a new default) update
// them on the main thread, and taps are record streams on the connection's
// thread.
class PulseAudioInputs final : public AudioInputs {
    Q_OBJECT
public:
    explicit PulseAudioInputs(PulseAudioConnection& connection, QObject* parent = nullptr);
    ~PulseAudioInputs() override;

    void refresh() override;
    std::unique_ptr<InputTap> tap(Samples samples) override;

private:
    void read();

    std::shared_ptr<PulseAudioConnection::Shared> m_shared;
    int m_watcher = 0;
};

} // namespace olvarin
