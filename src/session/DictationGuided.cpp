// Guided voice-test takes: saved first, then transcribed once for review.
#include "Dictation.h"

#include "SessionMessages.h"

#include <QFile>

namespace olvarin {

void Dictation::startGuided(const RecordingPrompt& prompt)
{
    // While a save is pending, m_audioFile still names the only copy of the unsaved take, so no
    // new one may start.
    if (listeningOrWorking() || m_services.tests->comparing() || m_services.shortcut->capturing() ||
        m_guidedSavePending)
        return;
    start(prompt);
}

void Dictation::retryGuidedSave()
{
    if (m_guidedSavePending && m_audioFile && m_guidedPrompt)
        finishGuided(*m_audioFile, *m_guidedPrompt);
}

// File and prompt are taken by value on purpose: callers pass the contents of m_audioFile and
// m_guidedPrompt, both of which are reset in here while the values are still needed.
void Dictation::finishGuided(QString file, RecordingPrompt prompt)
{
    const std::optional<QUuid> take = m_services.tests->save(file, m_recordedAt, m_elapsed, prompt);
    // The audio file and the prompt stay in their members, which is what retryGuidedSave() needs
    // to come back here.
    if (!take) {
        setGuidedSavePending(true);
        setError(sessionMessages::guidedSaveFailed());
        setPhase(Phase::failed);
        return;
    }
    m_audioFile.reset();
    setGuidedSavePending(false);
    setSaveCurrentRecording(false);
    if (m_latestGuidedRecordingID != take) {
        m_latestGuidedRecordingID = take;
        emit latestGuidedRecordingIdChanged();
    }
    setError(QString());

    // The take is already in the store with its own copy of the audio, so the temporary file can
    // go even though nothing was transcribed.
    if (!m_services.engine->isReady()) {
        QFile::remove(file);
        setGuidedPrompt(std::nullopt);
        setPhase(Phase::idle);
        setDetail(sessionMessages::guidedEngineNotReady());
        hidePanel();
        return;
    }
    m_transcribingFile = file;
    setPhase(Phase::transcribing);
    m_transcriptionTask.emplace();
    transcribeGuided(file, *take, m_session, m_transcriptionTask->token());
}

// Stores the engine's raw text with the take, without dictionary or formatter, since the user is
// to review the exact words. A failure leaves the saved audio in place and only changes the
// message; both outcomes end idle with the panel hidden.
QCoro::Task<void> Dictation::transcribeGuided(QString file, QUuid take, QUuid session,
                                              CancellationToken cancel)
{
    const QPointer<Dictation> self(this);
    const auto current = [&] { return self && !cancel.isCancelled() && m_session == session; };
    std::optional<QString> text;
    try {
        text = co_await m_services.engine->transcribe(file, cancel);
    } catch (...) {
        // Every failure, a superseded one included, leaves the take without
        // its recognised text; the user is told below unless superseded.
    }
    if (current()) {
        if (text) {
            m_services.tests->setOriginal(take, *text);
            setDetail(sessionMessages::guidedReview());
        } else {
            setError(sessionMessages::guidedTranscriptionFailed());
        }
        setGuidedPrompt(std::nullopt);
        setPhase(Phase::idle);
        hidePanel();
    }
    // Runs for a superseded take as well, so the temporary file goes whatever the outcome.
    if (self)
        releaseTranscribingFile(file);
    else
        QFile::remove(file);
}

} // namespace olvarin
