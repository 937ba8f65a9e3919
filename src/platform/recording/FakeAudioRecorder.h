#pragma once

#include "AudioRecorder.h"

#include <functional>
#include <vector>

namespace olvarin {

// Scripted recorders for tests: each writes a small valid WAV file when it
// stops, reports the power and time the test sets, and records what was
// asked of it.
class FakeAudioRecorderFactory final : public AudioRecorderFactory {
public:
    struct State {
        QString path;
        bool recording = false;
        bool stopped = false;
        bool deleted = false;
        bool prepared = false;
        int meterUpdates = 0;
        double power = silentPower;
        double time = 0;
        bool lost = false;
    };

    Created create(const QString& path) override;

    // When set, create() fails with this text.
    QString creationError;
    // When false, record() answers false.
    bool recordSucceeds = true;
    std::vector<std::shared_ptr<State>> recorders;

    std::shared_ptr<State> last() const { return recorders.empty() ? nullptr : recorders.back(); }
};

class FakeMicrophoneAccess final : public MicrophoneAccess {
public:
    bool isAuthorized() const override { return granted; }
    bool requestAccess() override
    {
        ++requests;
        return granted;
    }
    bool granted = true;
    int requests = 0;
};

} // namespace olvarin
