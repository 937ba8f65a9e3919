// Finishing a dictation: stopping the recorder, transcription, dictionary
// and polishing, the history entry, and delivery into the captured field.
#include "Dictation.h"

#include "SessionLog.h"
#include "SessionMessages.h"

#include "core/Text.h"
#include "core/UserMessage.h"
#include "core/Uuid.h"
#include "platform/recording/AudioRecorder.h"

#include <QFile>

namespace olvarin {

using namespace std::chrono_literals;

// Acts only while listening, so a second press or the meter's time limit arriving after a stop
// changes nothing. From here a take goes one of three ways: dropped when there is no file, saved
// as a guided take, or transcribed as a dictation.
void Dictation::stop()
{
    if (m_phase != Phase::listening)
        return;
    m_platform.chimes.play(PillSound::Chime::close);
    // The meter updates the elapsed time only when the whole second changes, so the exact length
    // must be read before the recorder is given up. A take of 4.7 s would otherwise go into the
    // history as about 4.0 s.
    if (m_recorder)
        setElapsed(m_recorder->currentTime());
    std::shared_ptr<AudioRecorder> recorder = std::move(m_recorder);
    m_recorder.reset();
    cancelTask(m_meterTask);
    if (!m_audioFile) {
        finish(recorder);
        setPhase(Phase::idle);
        return;
    }
    // A guided take is copied into the test store straight away, so the recorder is stopped here
    // synchronously and the WAV file is complete first. m_audioFile stays set, because a failed
    // save is retried from it.
    if (m_guidedPrompt) {
        if (recorder)
            recorder->stop();
        finishGuided(*m_audioFile, *m_guidedPrompt);
        return;
    }
    // Taking the path out of the member hands the file to the coroutine. From here until
    // transcribe() registers it, cleanupRecording() cannot see it, and finishAndTranscribe() has
    // to remove it if the session is superseded.
    const QString file = *std::exchange(m_audioFile, std::nullopt);
    setPhase(Phase::transcribing);
    finishAndTranscribe(std::move(recorder), file, m_session);
}

QCoro::Task<void> Dictation::finishAndTranscribe(std::shared_ptr<AudioRecorder> recorder, QString file,
                                                 QUuid session)
{
    const QPointer<Dictation> self(this);
    co_await finish(std::move(recorder));
    if (!self || m_session != session) {
        QFile::remove(file);
        co_return;
    }
    std::optional<QUuid> savedTestID;
    // Saving waits until the recorder has stopped, so that the take gets the whole recording. The
    // choice was fixed at start() and is cleared below for the next one.
    if (m_saveCurrentRecording)
        savedTestID = m_services.tests->save(file, m_recordedAt, m_elapsed, std::nullopt);
    setSaveCurrentRecording(false);
    transcribe(file, savedTestID);
}

// Registers the file in m_transcribingFile, so that cleanupRecording() can delete it while the
// work is under way. Session, destination and token are passed by value: the members may belong to
// a newer dictation by the time an await ends.
void Dictation::transcribe(const QString& file, std::optional<QUuid> savedTestID)
{
    m_transcribingFile = file;
    setPhase(Phase::transcribing);
    m_transcriptionTask.emplace();
    transcription(file, savedTestID, m_session, m_destination, m_transcriptionTask->token());
}

namespace {
// What a failure of the engine or the formatter tells the user. A
// cancellation reaches here only when the service itself dropped the work
// (a restart or shut-down) while this session went on.
QString failureMessage(const std::exception_ptr& failure)
{
    return userMessage(failure, {.unreachable = sessionMessages::engineUnreachable(),
                                 .interrupted = sessionMessages::interrupted()});
}
} // namespace

// Runs one dictation from audio to delivered text: engine, dictionary, formatter, history, then
// the field. After each await current() is asked again before a member is touched, because the
// controller may be gone, the task cancelled or a newer session started. Every way out removes the
// audio file.
QCoro::Task<void> Dictation::transcription(QString file, std::optional<QUuid> savedTestID, QUuid session,
                                           std::shared_ptr<CapturedField> destination,
                                           CancellationToken cancel)
{
    const QPointer<Dictation> self(this);
    const auto current = [&] { return self && !cancel.isCancelled() && m_session == session; };
    // An await may end after this controller is gone (a paste still under
    // way at quit): then only the file is left to remove.
    const auto release = [&] {
        if (self)
            releaseTranscribingFile(file);
        else
            QFile::remove(file);
    };
    std::exception_ptr failure;
    try {
        const QString raw = co_await m_services.engine->transcribe(file, cancel);
        if (!current()) {
            release();
            co_return;
        }
        if (savedTestID)
            m_services.tests->setOriginal(*savedTestID, raw);
        // Misheard words are replaced before polishing, so the formatter sees the corrected text,
        // while the history and the test take keep the raw one.
        const QString corrected = m_services.dictionary->applyReplacements(raw);
        // Only the phase depends on the switch. format() is called either way and returns the text
        // unchanged while formatting is off.
        if (m_services.formatter->enabled())
            setPhase(Phase::formatting);
        const TranscriptFormatter::Result result =
            co_await m_services.formatter->format(corrected, m_services.dictionary->vocabulary(), cancel);
        if (!current()) {
            release();
            co_return;
        }

        setTranscript(result.text);
        const bool blank = text::isBlank(result.text);
        std::optional<QUuid> entryID;
        // A blank result gets no history entry, and the latest entry id is then cleared instead of
        // pointing at an older dictation.
        if (!blank) {
            HistoryEntry entry{
                .id = newUuid(),
                .createdAt = m_recordedAt,
                .text = result.text,
                .duration = m_elapsed > 0 ? std::optional<double>(m_elapsed) : std::nullopt,
                .originalText = raw,
                .formattingNote = result.note,
            };
            // The id is copied out before the entry is moved into the history.
            entryID = entry.id;
            m_services.history->add(std::move(entry));
        }
        setLatestEntryID(entryID);
        // Must come before the file is released: the channel copies the audio during this call if
        // it keeps the take.
        m_services.improvement->capture(file, m_latestEntryID, m_takePrompt, raw, result.text);
        m_takePrompt.reset();

        if (blank) {
            // Pasting white space into the user's field helps nobody.
            setError(sessionMessages::noSpeech());
            setPhase(Phase::failed);
            releaseTranscribingFile(file);
            co_return;
        }

        // The text is already in the history at this point, so a failed or cancelled paste does
        // not lose it.
        bool delivered = false;
        if (destination) {
            const DeliveryOutcome outcome = co_await destination->insert(result.text, cancel);
            if (!current()) {
                release();
                co_return;
            }
            // An unconfirmed paste counts as delivered too, with a detail that points to the
            // history. Only focusChanged, where nothing was pasted, falls through to the copy
            // offer below, as does a missing destination.
            if (outcome != DeliveryOutcome::focusChanged) {
                delivered = true;
                setPhase(Phase::inserted);
                setDetail(outcome == DeliveryOutcome::inserted ? sessionMessages::insertedDetail()
                                                               : sessionMessages::unconfirmedDetail());
                dismissSoon(2s);
                // Only a verified insertion is watched; after an unconfirmed one there may be no
                // inserted words in the field to compare with.
                if (outcome == DeliveryOutcome::inserted)
                    watchForFix(destination, result.text, m_latestEntryID);
            }
        }
        if (!delivered) {
            setPhase(Phase::readyToCopy);
            dismissSoon(6s);
            setDetail(m_platform.targets.accessibilityTrusted() ? sessionMessages::fieldGoneDetail()
                                                                : sessionMessages::untrustedDetail());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure that belongs to a superseded or cancelled session is dropped silently, so it
    // cannot overwrite the state of the newer one.
    if (failure && current()) {
        const QString message = failureMessage(failure);
        qCInfo(lcSession) << "the transcription failed:" << message;
        setError(message);
        setPhase(Phase::failed);
    }
    release();
}

void Dictation::releaseTranscribingFile(const QString& file)
{
    QFile::remove(file);
    // A newer dictation may have registered its own file meanwhile, so the member is cleared only
    // when it still names this one.
    if (m_transcribingFile == file)
        m_transcribingFile.reset();
}

// Drops the current recording and a file still being transcribed. The members are emptied first,
// so whatever runs while the recorder stops finds no recording to act on.
void Dictation::cleanupRecording()
{
    std::shared_ptr<AudioRecorder> recorder = std::move(m_recorder);
    m_recorder.reset();
    const std::optional<QString> file = std::exchange(m_audioFile, std::nullopt);
    cancelTask(m_meterTask);
    // The values are passed as parameters because a coroutine keeps those in its own frame,
    // whereas captures would die with the temporary lambda at the end of this statement. The file
    // is removed only after the recorder has stopped writing to it.
    [](Dictation* self, std::shared_ptr<AudioRecorder> recorder,
       std::optional<QString> file) -> QCoro::Task<void> {
        co_await self->finish(std::move(recorder));
        if (file)
            QFile::remove(*file);
    }(this, std::move(recorder), file);
    if (m_transcribingFile) {
        QFile::remove(*m_transcribingFile);
        m_transcribingFile.reset();
    }
}

} // namespace olvarin
