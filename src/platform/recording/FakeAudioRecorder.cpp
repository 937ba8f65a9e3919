/*
 * Test recorders that need no audio input: the factory keeps a shared State for each recorder it
 * makes, from which the recorder takes its answers and in which it notes the calls, so a test can
 * steer it while it lives and inspect it afterwards.
 */
#include "FakeAudioRecorder.h"

#include "WavRecording.h"

#include <QFile>

namespace olvarin {

namespace {
class FakeAudioRecorder final : public AudioRecorder {
public:
    FakeAudioRecorder(std::shared_ptr<FakeAudioRecorderFactory::State> state, bool recordSucceeds)
        : m_state(std::move(state)), m_recordSucceeds(recordSucceeds)
    {
        QFile file(m_state->path);
        if (file.open(QIODevice::WriteOnly))
            file.write(wavHeader(0));
    }

    bool record() override { return m_state->recording = m_recordSucceeds; }
    bool prepareToRecord() override { return m_state->prepared = true; }
    void updateMeters() override { ++m_state->meterUpdates; }
    double averagePower() const override { return m_state->power; }
    double currentTime() const override { return m_state->time; }
    bool inputLost() const override { return m_state->lost; }

    void stop() override
    {
        if (m_state->stopped)
            return;
        m_state->stopped = true;
        m_state->recording = false;
        QFile file(m_state->path);
        // A file removed in the meantime is not brought back. The data is two samples, 1 and -1 in
        // little-endian order, and their 4 bytes match the length given to wavHeader().
        if (file.exists() && file.open(QIODevice::WriteOnly))
            file.write(wavHeader(4) + QByteArray("\x01\x00\xff\xff", 4));
    }

    void deleteRecording() override
    {
        // Stopping first makes sure that no later stop() writes to the path again.
        stop();
        m_state->deleted = true;
        QFile::remove(m_state->path);
    }

private:
    std::shared_ptr<FakeAudioRecorderFactory::State> m_state;
    bool m_recordSucceeds;
};
} // namespace

AudioRecorderFactory::Created FakeAudioRecorderFactory::create(const QString& path)
{
    if (!creationError.isEmpty())
        return creationError;
    auto state = std::make_shared<State>();
    state->path = path;
    recorders.push_back(state);
    return std::unique_ptr<AudioRecorder>(std::make_unique<FakeAudioRecorder>(state, recordSucceeds));
}

} // namespace olvarin
