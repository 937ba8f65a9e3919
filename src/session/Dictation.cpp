/*
 * Runs the dictation session around one phase value, from which the status text, the armed
 * shortcuts and the failure timer follow. Shortcut callbacks enter through toggle, functionKey,
 * dismissPanel and stop, and setters publish the changes as signals. Waiting work runs in
 * coroutines that hold a QPointer to the controller and a token from a per-task handle, so it can
 * be cancelled and can notice that the controller is gone. Cancelling a session also draws a new
 * session identifier, and shutdown cancels the session before it stops the services.
 */
#include "Dictation.h"

#include "SessionLog.h"
#include "SessionMessages.h"

#include "core/Uuid.h"
#include "platform/desktopsettings/SettingsPanes.h"

#include <QCoreApplication>
#include <cmath>

namespace olvarin {

using namespace std::chrono_literals;

namespace {
struct PageName {
    Dictation::Page page;
    const char* raw;
};
// One table serves both directions, so a page added to the enum needs a row here or rawValue gives
// an empty string for it.
constexpr PageName pageNames[] = {
    {Dictation::Page::home, "Home"},
    {Dictation::Page::history, "History"},
    {Dictation::Page::dictionary, "Dictionary"},
    {Dictation::Page::tests, "Voice tests"},
    {Dictation::Page::settings, "Settings"},
};
} // namespace

QString Dictation::rawValue(Page page)
{
    for (const PageName& name : pageNames) {
        if (name.page == page)
            return QString::fromLatin1(name.raw);
    }
    return {};
}

// The match is exact and case-sensitive: "Voice tests" gives the tests page, "voice tests" gives
// nothing.
std::optional<Dictation::Page> Dictation::pageFromRaw(const QString& raw)
{
    for (const PageName& name : pageNames) {
        if (raw == QLatin1String(name.raw))
            return name.page;
    }
    return std::nullopt;
}

// The power is mapped linearly onto 0 to 1, then bent upwards so that quiet speech shows more. For
// example, -31 gives 21 / 42 = 0.5, and 0.5 to the power 0.75 is about 0.59.
double Dictation::level(double averagePower)
{
    const double scaled = (averagePower + 52) / 42;
    // Clamping would let a NaN through, since every comparison with it is false.
    if (std::isnan(scaled))
        return 0;
    return std::pow(std::clamp(scaled, 0.0, 1.0), 0.75);
}

Dictation::Dictation(bool servicesEnabled, DictationServices services, DictationPlatform platform,
                     QObject* parent)
    : QObject(parent), m_servicesEnabled(servicesEnabled), m_services(std::move(services)),
      m_platform(std::move(platform)), m_recordedAt(m_platform.clock.now()), m_session(newUuid())
{
    connect(m_services.dictionary.get(), &DictionaryStore::changed, this, &Dictation::servicesChanged);
    connect(m_services.formatter.get(), &TranscriptFormatter::changed, this, &Dictation::servicesChanged);
    connect(m_services.tests.get(), &TestStore::changed, this, &Dictation::servicesChanged);
    // The status text shows the progress of a test comparison, so it changes along with the test
    // store.
    connect(m_services.tests.get(), &TestStore::changed, this, &Dictation::statusChanged);

    const QPointer<Dictation> self(this);
    // The history is read in the background: the window does not wait for it.
    m_services.history->whenRead([self] {
        if (!self)
            return;
        // The flag is up just while the change signals go out, so directly connected slots can
        // tell this entry from a new one.
        self->m_latestFromRead = true;
        self->restoreLatestFromHistory();
        self->m_latestFromRead = false;
    });

    m_services.shortcut->setCallbacks({
        .press =
            [self] {
                if (self)
                    self->toggle();
            },
        .functionKey =
            [self](FunctionKeyEvent event) {
                if (self)
                    self->functionKey(event);
            },
        .escape =
            [self] {
                if (self)
                    self->dismissPanel();
            },
        .finish =
            [self] {
                if (self)
                    self->stop();
            },
    });

    // Without services the signals and shortcut callbacks are still connected, but no panel, audio
    // input or engine is started.
    if (!m_servicesEnabled)
        return;
    panel();
    m_platform.chimes.prepare();
    warmUpAudioInput();
    if (QCoreApplication::instance()) {
        // The connection is kept so that shutdown can drop it and is not run a second time at
        // quit.
        m_termination = connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                                [this] { shutdown(); });
    }
    auto returned = std::make_shared<Completion>();
    // Kept so that a later retry can wait until this start has returned.
    m_engineStartReturned = returned;
    startEngine(renew(m_engineTask), returned);
}

Dictation::~Dictation()
{
    // Wakes every sleeping task of this controller so none outlives it.
    for (TaskHandle* handle :
         {&m_meterTask, &m_transcriptionTask, &m_dismissTask, &m_failureTask, &m_engineTask, &m_fieldWatch})
        cancelTask(*handle);
}

// MARK: state

bool Dictation::working() const
{
    return m_phase == Phase::preparing || m_phase == Phase::transcribing || m_phase == Phase::formatting;
}

bool Dictation::listeningOrWorking() const
{
    return m_phase == Phase::listening || working();
}

QString Dictation::status() const
{
    // A running comparison takes precedence over whatever phase the session is in.
    if (m_services.tests->comparing())
        return m_services.tests->progress();
    switch (m_phase) {
    case Phase::idle:
        return m_detail.isEmpty() ? QStringLiteral("Ready when you are") : m_detail;
    case Phase::preparing:
        return QStringLiteral("Preparing microphone…");
    case Phase::listening:
        return m_saveCurrentRecording ? QStringLiteral("Listening · Saving test audio")
                                      : QStringLiteral("Listening");
    case Phase::transcribing:
        return QStringLiteral("Transcribing on your computer…");
    case Phase::formatting:
        return QStringLiteral("Polishing your words…");
    case Phase::readyToCopy:
        return QStringLiteral("Ready to copy");
    case Phase::inserted:
        return QStringLiteral("Sent to your text field");
    case Phase::copied:
        return QStringLiteral("Copied to clipboard");
    case Phase::learned:
        return QStringLiteral("Added to your dictionary");
    case Phase::failed:
        return QStringLiteral("Let’s try that again");
    }
    return {};
}

// Unlike the other setters, this one has no check for an equal value: setting the same phase again
// repeats the signals, and setting failed again restarts the failure timer.
void Dictation::setPhase(Phase phase)
{
    m_phase = phase;
    emit phaseChanged();
    emit statusChanged();
    // Must follow the assignment, because the shortcuts are worked out from the new phase.
    updateSessionShortcuts();
    if (phase == Phase::failed)
        clearFailureSoon();
    else
        cancelTask(m_failureTask);
}

void Dictation::setPage(Page page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
}

void Dictation::requestSearch()
{
    ++m_searchRequest;
    emit searchRequestChanged();
}

// As in the setters below, an equal value returns early and sends no signal. A caller that wants
// the same message announced again has to clear it first.
void Dictation::setError(const QString& error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void Dictation::setDetail(const QString& detail)
{
    if (m_detail == detail)
        return;
    m_detail = detail;
    emit detailChanged();
    // While idle, the status text is the detail, so both signals are due.
    emit statusChanged();
}

void Dictation::setTranscript(const QString& transcript)
{
    if (m_transcript == transcript)
        return;
    m_transcript = transcript;
    emit transcriptChanged();
}

void Dictation::setLatestEntryID(const std::optional<QUuid>& id)
{
    if (m_latestEntryID == id)
        return;
    m_latestEntryID = id;
    emit latestEntryIdChanged();
}

void Dictation::setElapsed(double elapsed)
{
    if (m_elapsed == elapsed)
        return;
    m_elapsed = elapsed;
    emit elapsedChanged();
}

void Dictation::setVoiceTarget(double target)
{
    if (m_voice.target() == target)
        return;
    m_voice.setTarget(target);
    emit voiceTargetChanged();
}

void Dictation::setGuidedSelection(std::optional<RecordingPrompt> prompt)
{
    if (m_guidedSelection == prompt)
        return;
    m_guidedSelection = std::move(prompt);
    emit guidedSelectionChanged();
}

QVariant Dictation::guidedSelectionValue() const
{
    return m_guidedSelection ? QVariant::fromValue(*m_guidedSelection) : QVariant();
}

// A null variant or one of another type clears the selection, whereas startGuidedTake ignores such
// a value.
void Dictation::setGuidedSelectionValue(const QVariant& prompt)
{
    setGuidedSelection(prompt.metaType() == QMetaType::fromType<RecordingPrompt>()
                           ? std::optional<RecordingPrompt>(prompt.value<RecordingPrompt>())
                           : std::nullopt);
}

QVariant Dictation::guidedPromptValue() const
{
    return m_guidedPrompt ? QVariant::fromValue(*m_guidedPrompt) : QVariant();
}

void Dictation::startGuidedTake(const QVariant& prompt)
{
    if (prompt.metaType() == QMetaType::fromType<RecordingPrompt>())
        startGuided(prompt.value<RecordingPrompt>());
}

void Dictation::setGuidedPrompt(std::optional<RecordingPrompt> prompt)
{
    if (m_guidedPrompt == prompt)
        return;
    m_guidedPrompt = std::move(prompt);
    emit guidedPromptChanged();
}

void Dictation::setGuidedSavePending(bool pending)
{
    if (m_guidedSavePending == pending)
        return;
    m_guidedSavePending = pending;
    emit guidedSavePendingChanged();
}

void Dictation::setSaveCurrentRecording(bool save)
{
    if (m_saveCurrentRecording == save)
        return;
    m_saveCurrentRecording = save;
    // The listening status mentions whether the audio is being saved.
    emit statusChanged();
}

QString Dictation::latestEntryIdText() const
{
    return m_latestEntryID ? uuidText(*m_latestEntryID) : QString();
}

QString Dictation::latestGuidedRecordingIdText() const
{
    return m_latestGuidedRecordingID ? uuidText(*m_latestGuidedRecordingID) : QString();
}

// Puts a fresh source in the handle without calling cancel on the one before. Where a task may
// still be running, call cancelTask first, as the timers and retryEngine do.
CancellationToken Dictation::renew(TaskHandle& handle)
{
    handle.emplace();
    return handle->token();
}

void Dictation::cancelTask(TaskHandle& handle)
{
    if (!handle)
        return;
    // Reset first: cancelling may resume a task that arms a new handle.
    CancellationSource source = *handle;
    handle.reset();
    source.cancel();
}

SessionPanel& Dictation::panel()
{
    if (!m_panel)
        m_panel = m_platform.makePanel(*this);
    return *m_panel;
}

// MARK: engine

QCoro::Task<void> Dictation::startEngine(CancellationToken cancel, std::shared_ptr<Completion> returned)
{
    const QPointer<Dictation> self(this);
    co_await m_services.engine->start(cancel);
    // Set before the checks, so a retry waiting on it is released even when this start was
    // cancelled or the controller is gone.
    returned->set();
    if (cancel.isCancelled() || !self)
        co_return;
    // Set before the wait, so a retry during a long preparation does not ask for a second one.
    m_formatterPrepareStarted = true;
    co_await m_services.formatter->prepare(m_services.engine->runtimeRoot());
}

// Each retry waits for the start before it. With two quick presses, the second waits on the
// first's completion, and the first waits on the original start, so engine starts do not overlap.
void Dictation::retryEngine()
{
    cancelTask(m_engineTask);
    // Taken before the member is replaced below, or the new task would wait for its own
    // completion.
    const auto previous = m_engineStartReturned;
    auto returned = std::make_shared<Completion>();
    m_engineStartReturned = returned;
    restartEngine(renew(m_engineTask), previous, returned);
}

QCoro::Task<void> Dictation::restartEngine(CancellationToken cancel, std::shared_ptr<Completion> previous,
                                           std::shared_ptr<Completion> returned)
{
    const QPointer<Dictation> self(this);
    // A cancelled start may still be unwinding; a start that finds another
    // under way would return at once and leave the engine where it was.
    if (previous)
        co_await *previous;
    if (!self || cancel.isCancelled()) {
        // This attempt gives up without starting the engine, but a later retry may already be
        // waiting on its completion.
        returned->set();
        co_return;
    }
    co_await m_services.engine->start(cancel);
    returned->set();
    if (cancel.isCancelled() || !self)
        co_return;
    // The start-up task was cancelled before it got to the formatter.
    if (m_servicesEnabled && !m_formatterPrepareStarted) {
        m_formatterPrepareStarted = true;
        co_await m_services.formatter->prepare(m_services.engine->runtimeRoot());
    }
}

// MARK: verbs

void Dictation::hidePanel()
{
    // Cleared before the shortcuts are updated, otherwise Escape would stay requested for a panel
    // that is going away.
    m_overlayPresented = false;
    updateSessionShortcuts();
    if (m_servicesEnabled)
        panel().hide();
}

void Dictation::updateSessionShortcuts()
{
    if (!m_servicesEnabled)
        return;
    // Escape is wanted while there is something to cancel or a panel to dismiss, the finish key
    // just while recording.
    m_services.shortcut->setEscapeRequested(listeningOrWorking() || m_overlayPresented);
    m_services.shortcut->setFinishRequested(m_phase == Phase::listening);
}

// A first tap starts a recording on the press and its release leaves it running. On the next tap
// the press does nothing, because the session is busy, and the release stops the recording. If the
// key turns out to be part of a chord, the recording its press began is dropped without a chime.
void Dictation::functionKey(FunctionKeyEvent event)
{
    switch (event) {
    case FunctionKeyEvent::pressed:
        if (listeningOrWorking())
            return;
        toggle();
        // Toggling may not have started anything, so the phase is asked instead of assuming
        // success.
        m_startedByThisPress = listeningOrWorking();
        return;
    case FunctionKeyEvent::released:
        if (m_startedByThisPress) {
            m_startedByThisPress = false;
            return;
        }
        if (m_phase == Phase::listening)
            toggle();
        return;
    case FunctionKeyEvent::chorded:
        if (m_startedByThisPress) {
            m_startedByThisPress = false;
            cancel(true);
        }
        return;
    }
}

void Dictation::cancel(bool quietly)
{
    // Tested first, since the phase is reset to idle further down.
    if (!quietly && (m_phase == Phase::listening || m_phase == Phase::preparing))
        m_platform.chimes.play(PillSound::Chime::close);
    m_startedByThisPress = false;
    // Changed before the task is cancelled: cancelling may resume it at once, and it should then
    // find that its session is over.
    m_session = newUuid();
    cancelTask(m_transcriptionTask);
    if (m_dismissTask)
        m_dismissTask->cancel();
    cleanupRecording();
    setGuidedPrompt(std::nullopt);
    setGuidedSavePending(false);
    setSaveCurrentRecording(false);
    setPhase(Phase::idle);
    setError(QString());
    setDetail(QString());
    m_destination.reset();
    // Comes after the phase is idle, so that updating the shortcuts releases both Escape and the
    // finish key.
    hidePanel();
}

void Dictation::dismissPanel()
{
    // During a session, dismissing means cancelling it. Otherwise just the panel goes and the
    // phase stays as it is.
    if (listeningOrWorking()) {
        cancel(false);
        return;
    }
    cancelTask(m_dismissTask);
    hidePanel();
}

QCoro::Task<void> Dictation::sleepThen(std::chrono::milliseconds delay, CancellationToken cancel,
                                       std::function<void()> then)
{
    // The callbacks passed in capture the bare controller pointer, so they may run only while this
    // guard is still set.
    const QPointer<Dictation> self(this);
    try {
        co_await m_platform.clock.sleep(delay, cancel);
    } catch (const CancellationError&) {
        // A cancelled sleep ends here and its callback is not run.
        co_return;
    }
    if (self)
        then();
}

void Dictation::clearFailureSoon()
{
    cancelTask(m_failureTask);
    // A guided take still waiting for its save keeps its failure on show, with no timer to clear
    // it.
    if (m_guidedSavePending)
        return;
    const QUuid session = m_session;
    sleepThen(failureResetDelay, renew(m_failureTask), [this, session] {
        // The handle is emptied first because setPhase(idle) below cancels the failure task, which
        // would be the one running now.
        m_failureTask.reset();
        // The phase or the session may have moved on during the delay, and a newer message must
        // not be wiped.
        if (m_phase != Phase::failed || m_session != session || m_guidedSavePending)
            return;
        setError(QString());
        setPhase(Phase::idle);
        hidePanel();
    });
}

// A new call replaces the pending one, so the delay counts from the latest call.
void Dictation::dismissSoon(std::chrono::milliseconds delay)
{
    cancelTask(m_dismissTask);
    sleepThen(delay, renew(m_dismissTask), [this] {
        m_dismissTask.reset();
        hidePanel();
    });
}

void Dictation::copyTranscript()
{
    // Copying now would leave the recording running with nothing to stop it.
    if (m_transcript.isEmpty() || listeningOrWorking())
        return;
    m_platform.clipboard.clear();
    // On failure the phase stays unchanged and just the error is shown.
    if (!m_platform.clipboard.setText(m_transcript)) {
        setError(sessionMessages::copyFailed());
        return;
    }
    setError(QString());
    setPhase(Phase::copied);
    dismissSoon(2s);
}

void Dictation::updateHistoryEntry(const HistoryEntry& entry, const QString& text, bool learn)
{
    m_services.history->update(entry.id, text);
    if (m_latestEntryID == entry.id)
        setTranscript(text);
    m_services.improvement->correct(entry.id, text);
    // Learning compares the text the entry was passed in with against the corrected text.
    if (learn)
        m_services.dictionary->learn(entry.text, text);
}

void Dictation::deleteHistoryEntry(const HistoryEntry& entry)
{
    m_services.history->deleteEntry(entry.id);
    // Deleting an older entry leaves the transcript on show alone.
    if (m_latestEntryID == entry.id)
        restoreLatestFromHistory();
}

void Dictation::undoDeleteHistoryEntry()
{
    m_services.history->undoDelete();
    // Done without a check, since the entry brought back may be the newest again.
    restoreLatestFromHistory();
}

// Takes identifier and text from the same entry, so the two stay in step. An empty history clears
// both.
void Dictation::restoreLatestFromHistory()
{
    const std::optional<HistoryEntry> newest = m_services.history->newest();
    setLatestEntryID(newest ? std::optional<QUuid>(newest->id) : std::nullopt);
    setTranscript(newest ? newest->text : QString());
}

// Bringing the main window forward puts away a leftover panel, but not one that belongs to a
// running session.
void Dictation::mainWindowBecameKey()
{
    if (!listeningOrWorking())
        hidePanel();
}

void Dictation::openMicrophoneSettings()
{
    settingsPaneOpened(m_platform.settingsPanes.openMicrophone());
}

void Dictation::openAccessibilitySettings()
{
    settingsPaneOpened(m_platform.settingsPanes.openAccessibility());
}

void Dictation::openSoundInputSettings()
{
    settingsPaneOpened(m_platform.settingsPanes.openSoundInput());
}

void Dictation::settingsPaneOpened(bool opened)
{
    if (opened)
        return;
    // Said again at each press, also when the message is still set.
    setError(QString());
    setError(SettingsPanes::unavailableMessage());
}

void Dictation::shutdown()
{
    // Ends the watch without announcing anything, while the services are still running.
    finishFieldWatch(false);
    cancel(false);
    m_services.tests->stopPlayback();
    m_services.tests->cancelComparison();
    // The engine task is cancelled before the engine and the formatter are shut down, so a start
    // returning late does not go on to prepare the formatter.
    cancelTask(m_engineTask);
    m_services.engine->shutdown();
    m_services.formatter->shutdown();
    m_services.shortcut->shutdown();
    // The process may end right after: the history's last change must be on disk.
    m_services.history->flush();
    // Empty when services are disabled or there was no application object, and after a first
    // shutdown.
    if (m_termination) {
        disconnect(m_termination);
        m_termination = {};
    }
}

} // namespace olvarin
