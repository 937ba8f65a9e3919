#pragma once

#include "AudioRecorder.h"

#include <memory>

namespace olvarin {

// One connection to the sound server's native protocol (PulseAudio, or
// PipeWire serving it), made when the object is created and kept for the
// life of the application. It opens no stream while idle, so nothing shows
// the microphone as in use. A server that went away is looked for again the
// next time the connection is needed.
class PulseAudioConnection {
public:
    PulseAudioConnection();
    ~PulseAudioConnection();
    PulseAudioConnection(const PulseAudioConnection&) = delete;
    PulseAudioConnection& operator=(const PulseAudioConnection&) = delete;

    struct Shared;
    const std::shared_ptr<Shared>& shared() const { return m_shared; }

private:
    std::shared_ptr<Shared> m_shared;
};

// Records the default source at 16 kHz mono with about 10 ms fragments, so
// that the first words reach the file as soon as they are spoken. Each
// fragment goes to the file and the level meter on the connection's thread.
class PulseAudioRecorderFactory final : public AudioRecorderFactory {
public:
    explicit PulseAudioRecorderFactory(PulseAudioConnection& connection) : m_connection(connection) {}
    Created create(const QString& path) override;

private:
    PulseAudioConnection& m_connection;
};

// Granted while the sound server offers an input (monitors of outputs do
// not count).
class PulseMicrophoneAccess final : public MicrophoneAccess {
public:
    explicit PulseMicrophoneAccess(PulseAudioConnection& connection) : m_connection(connection) {}
    // What is known now, without waiting for the server.
    bool isAuthorized() const override;
    // Looks for the server again first when it was lost, waiting for its
    // answer.
    bool requestAccess() override;

private:
    PulseAudioConnection& m_connection;
};

} // namespace olvarin
