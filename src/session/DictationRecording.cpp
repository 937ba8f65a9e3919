// Starting a dictation: the press, the field capture and microphone access,
// the recorder and its level meter.
#include "Dictation.h"

#include "RecordingFiles.h"
#include "SessionLog.h"
#include "SessionMessages.h"

#include "core/AppPaths.h"
#include "core/Uuid.h"
#include "platform/recording/AudioRecorder.h"

#include <QFile>
#include <cmath>

namespace olvarin {

// One press means stop while listening, a guided take when the application is active on the tests
// page with a prompt selected, and a normal dictation otherwise. It is ignored while work,
// shortcut capture, a comparison or an unsaved guided take is in the way.
void Dictation::toggle()
{
    if (working() || m_services.shortcut->capturing() || m_services.tests->comparing() || m_guidedSavePending)
        return;
    if (m_phase == Phase::listening) {
        stop();
        return;
    }
    if (m_platform.applicationIsActive() && m_page == Page::tests && m_guidedSelection) {
        startGuided(*m_guidedSelection);
        return;
    }
    start(std::nullopt);
}

void Dictation::start(const std::optional<RecordingPrompt>& prompt)
{
    // Guided takes may start without the engine, because finishGuided() can save the audio and
    // leave the words to the user.
    if (!prompt && !m_services.engine->isReady()) {
        setError(sessionMessages::engineNotReady());
        setPhase(Phase::failed);
        m_overlayPresented = true;
        updateSessionShortcuts();
        panel().show();
        return;
    }
    // Closes the previous watch while its insertion is still held, so that an edit made just
    // before this press is learned from.
    finishFieldWatch(false);
    // The new id is what supersedes older coroutines: each compares the id it was started with
    // against m_session after an await.
    m_session = newUuid();
    const QUuid session = m_session;
    // A dismissal still pending from the last dictation would otherwise hide the panel of this
    // one.
    cancelTask(m_dismissTask);
    setGuidedPrompt(prompt);
    m_destination.reset();
    m_services.tests->stopPlayback();
    setSaveCurrentRecording(prompt ? true : m_services.tests->savingEnabled());
    setError(QString());
    setDetail(QString());
    setElapsed(0);
    setVoiceTarget(0);
    setPhase(Phase::preparing);
    m_platform.chimes.play(PillSound::Chime::open);
    m_overlayPresented = true;
    updateSessionShortcuts();
    panel().show();
    record(prompt.has_value(), session);
}

QString Dictation::newRecordingPath() const
{
    return recordingFiles::newRecordingPath(appPaths::requirePrivateTemporaryFolder());
}

// Captures the field, asks for the microphone and starts the recorder. m_recorder is set only once
// recording has really begun; until then the recorder belongs to this coroutine alone.
QCoro::Task<void> Dictation::record(bool guided, QUuid session)
{
    const QPointer<Dictation> self(this);
    std::shared_ptr<CapturedField> destination;
    std::optional<QCoro::Task<std::shared_ptr<CapturedField>>> capturing;
    // The capture is started before microphone access is requested and awaited only afterwards, so
    // a permission prompt that takes the focus comes after the field was asked for. Guided takes
    // have no destination.
    if (!guided)
        capturing.emplace(m_platform.targets.captureFocusedField());
    const bool granted = m_platform.microphone.requestAccess();
    if (capturing)
        destination = co_await std::move(*capturing);
    if (!self || m_session != session)
        co_return;
    m_destination = destination;
    if (!granted) {
        setError(sessionMessages::microphoneRefused());
        setPhase(Phase::failed);
        co_return;
    }

    QString file;
    std::shared_ptr<AudioRecorder> recorder;
    QString failure;
    try {
        file = newRecordingPath();
        // Set before the recorder is created, so cleanupRecording() can remove a partly made file
        // when any later step fails.
        m_audioFile = file;
        AudioRecorderFactory::Created created = m_platform.recorders.create(file);
        if (auto* reason = std::get_if<QString>(&created))
            throw EngineError(*reason);
        recorder = std::move(std::get<std::unique_ptr<AudioRecorder>>(created));
        bool recording = false;
        // Starting the input may block, so it runs in the background. The raw pointer and the
        // reference to the flag stay valid because this frame, which holds both, is suspended
        // until the work ends.
        co_await m_platform.background.run([raw = recorder.get(), &recording] { recording = raw->record(); });
        if (!recording)
            throw EngineError(sessionMessages::microphoneDidNotStart());
    } catch (const EngineError& error) {
        failure = error.message();
    }
    if (!self)
        co_return;
    if (!failure.isEmpty() || m_session != session) {
        // The members now belong to the newer session, so cleanupRecording() must not be used
        // here: it would drop that session's recording.
        if (m_session != session) {
            // Superseded: dispose only of what this start made.
            co_await finish(recorder);
            if (!file.isEmpty())
                QFile::remove(file);
            co_return;
        }
        cleanupRecording();
        qCInfo(lcSession) << "the recorder did not start:" << failure;
        setError(failure);
        setPhase(Phase::failed);
        co_return;
    }
    m_recorder = recorder;
    m_recordedAt = m_platform.clock.now();
    setPhase(Phase::listening);
    m_takePrompt = m_services.improvement->practicePrompt();
    m_meterTask.emplace();
    meter(m_meterTask->token());
}

// Drives the level display and the time limit while the recorder is in place. Ending the recording
// clears m_recorder and cancels the token, and either one ends the loop.
QCoro::Task<void> Dictation::meter(CancellationToken cancel)
{
    const QPointer<Dictation> self(this);
    while (!cancel.isCancelled() && self && m_recorder) {
        if (m_recorder->inputLost()) {
            // What was recorded ends with the lost input: nothing to keep.
            cleanupRecording();
            qCInfo(lcSession) << "the microphone was lost while recording";
            setError(sessionMessages::microphoneLost());
            setPhase(Phase::failed);
            co_return;
        }
        m_recorder->updateMeters();
        setVoiceTarget(level(m_recorder->averagePower()));
        const double time = m_recorder->currentTime();
        // Elapsed time is published once per whole second: going from 3.2 to 3.9 changes nothing,
        // reaching 4.0 does.
        if (std::trunc(time) != std::trunc(m_elapsed))
            setElapsed(time);
        if (time >= recordingLimitSeconds) {
            // stop() cancels this very task, so the loop must be left right after it.
            stop();
            co_return;
        }
        try {
            co_await m_platform.clock.sleep(meterPeriod, cancel);
        } catch (const CancellationError&) {
            co_return;
        }
    }
}

// Stops the recorder in the background and completes when that is done, so callers await it before
// they read or remove the file. A null recorder completes at once.
QCoro::Task<void> Dictation::finish(std::shared_ptr<AudioRecorder> recorder)
{
    if (!recorder)
        co_return;
    // The last reference stays with this task, so the recorder is released
    // on the main thread.
    co_await m_platform.background.run([raw = recorder.get()] { raw->stop(); });
}

// Opens and discards a recorder ahead of the first dictation. It does nothing unless access is
// already granted, so it cannot raise a permission prompt, and every failure is ignored because a
// dictation does not depend on it.
void Dictation::warmUpAudioInput()
{
    if (!m_platform.microphone.isAuthorized())
        return;
    QString file;
    try {
        file = recordingFiles::newWarmUpPath(appPaths::requirePrivateTemporaryFolder());
    } catch (const EngineError&) {
        return;
    }
    // The work is not awaited, so the file name is captured by value; the recorder factory is
    // captured by reference and has to outlive it.
    m_platform.background.run([&recorders = m_platform.recorders, file] {
        AudioRecorderFactory::Created created = recorders.create(file);
        if (auto* recorder = std::get_if<std::unique_ptr<AudioRecorder>>(&created)) {
            (*recorder)->prepareToRecord();
            (*recorder)->deleteRecording();
        }
    });
}

} // namespace olvarin
