#pragma once

#include "Completion.h"
#include "SessionServices.h"

#include "core/Clock.h"
#include "design/wave/VoiceLevel.h"
#include "platform/clipboard/Clipboard.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace olvarin {

class AudioRecorder;
class AudioRecorderFactory;
class MicrophoneAccess;
class SettingsPanes;

// The services the controller owns, handed over once at construction.
struct DictationServices {
    std::unique_ptr<SpeechEngine> engine;
    std::unique_ptr<TranscriptFormatter> formatter;
    std::unique_ptr<ImprovementChannel> improvement;
    std::unique_ptr<SessionShortcut> shortcut;
    std::unique_ptr<TestStore> tests;
    std::unique_ptr<HistoryStore> history;
    std::unique_ptr<DictionaryStore> dictionary;
};

class Dictation;

// The desktop facilities the controller uses, owned by the application (or
// a test) and outliving the controller.
struct DictationPlatform {
    Clock& clock;
    AudioRecorderFactory& recorders;
    MicrophoneAccess& microphone;
    TextTargets& targets;
    SessionChimes& chimes;
    Clipboard& clipboard;
    SettingsPanes& settingsPanes;
    BlockingWork& background;
    // Makes the floating panel for a controller.
    std::function<std::unique_ptr<SessionPanel>(Dictation&)> makePanel;
    // Whether this application is the active one.
    std::function<bool()> applicationIsActive;
};

// The session controller: carries one utterance at a time from the shortcut
// press through recording, transcription, polishing and delivery, owns the
// services of that road, and publishes where the session stands. Confined
// to the main thread. Every asynchronous step keeps the session identifier
// it started with and drops its result once that identifier has changed.
class Dictation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one session controller.")
    Q_PROPERTY(Page page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(int searchRequest READ searchRequest NOTIFY searchRequestChanged)
    Q_PROPERTY(QString latestEntryId READ latestEntryIdText NOTIFY latestEntryIdChanged)
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool working READ working NOTIFY phaseChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY elapsedChanged)
    Q_PROPERTY(double voiceTarget READ voiceTarget NOTIFY voiceTargetChanged)
    // The shared level every voice wave follows.
    Q_PROPERTY(olvarin::design::VoiceLevel* voice READ voice CONSTANT)
    Q_PROPERTY(bool guidedSavePending READ guidedSavePending NOTIFY guidedSavePendingChanged)
    // A voice-test prompt is chosen, respectively a guided take is recorded or
    // waits for its save.
    Q_PROPERTY(bool hasGuidedSelection READ hasGuidedSelection NOTIFY guidedSelectionChanged)
    Q_PROPERTY(bool hasGuidedPrompt READ hasGuidedPrompt NOTIFY guidedPromptChanged)
    Q_PROPERTY(QString latestGuidedRecordingId READ latestGuidedRecordingIdText NOTIFY
                   latestGuidedRecordingIdChanged)
    // The prompt the shortcut records on the voice-tests page (a
    // RecordingPrompt, or null); the guided recorder writes it.
    Q_PROPERTY(QVariant guidedSelection READ guidedSelectionValue WRITE setGuidedSelectionValue NOTIFY
                   guidedSelectionChanged)
    Q_PROPERTY(QVariant guidedPrompt READ guidedPromptValue NOTIFY guidedPromptChanged)
public:
    enum class Phase {
        idle,
        preparing,
        listening,
        transcribing,
        formatting,
        readyToCopy,
        inserted,
        copied,
        learned,
        failed
    };
    Q_ENUM(Phase)
    enum class Page { home, history, dictionary, tests, settings };
    Q_ENUM(Page)

    Q_INVOKABLE static QString rawValue(olvarin::Dictation::Page page);
    static std::optional<Page> pageFromRaw(const QString& raw);

    // Level of the live meter: -52 dB and below give 0, -10 dB and above 1.
    static double level(double averagePower);

    static constexpr std::chrono::milliseconds meterPeriod{30};
    static constexpr double recordingLimitSeconds = 120;
    static constexpr std::chrono::seconds failureResetDelay{5};
    static constexpr std::chrono::seconds watchLength{60};
    static constexpr std::chrono::milliseconds watchPollPeriod{500};

    Dictation(bool servicesEnabled, DictationServices services, DictationPlatform platform,
              QObject* parent = nullptr);
    ~Dictation() override;

    Page page() const { return m_page; }
    void setPage(Page page);
    int searchRequest() const { return m_searchRequest; }
    void requestSearch();
    const std::optional<QUuid>& latestEntryID() const { return m_latestEntryID; }
    // True while the latest entry is being taken from the history just
    // read at start-up: it is no new arrival.
    bool latestFromRead() const { return m_latestFromRead; }
    const QString& transcript() const { return m_transcript; }
    Phase phase() const { return m_phase; }
    bool working() const;
    bool overlayPresented() const { return m_overlayPresented; }
    const QString& error() const { return m_error; }
    const QString& detail() const { return m_detail; }
    QString status() const;
    double elapsed() const { return m_elapsed; }
    double voiceTarget() const { return m_voice.target(); }
    design::VoiceLevel* voice() { return &m_voice; }
    const std::optional<RecordingPrompt>& guidedSelection() const { return m_guidedSelection; }
    void setGuidedSelection(std::optional<RecordingPrompt> prompt);
    const std::optional<RecordingPrompt>& guidedPrompt() const { return m_guidedPrompt; }
    bool hasGuidedSelection() const { return m_guidedSelection.has_value(); }
    QVariant guidedSelectionValue() const;
    void setGuidedSelectionValue(const QVariant& prompt);
    QVariant guidedPromptValue() const;
    bool hasGuidedPrompt() const { return m_guidedPrompt.has_value(); }
    const std::optional<QUuid>& latestGuidedRecordingID() const { return m_latestGuidedRecordingID; }
    bool guidedSavePending() const { return m_guidedSavePending; }
    bool servicesEnabled() const { return m_servicesEnabled; }

    SpeechEngine& engine() { return *m_services.engine; }
    TranscriptFormatter& formatter() { return *m_services.formatter; }
    ImprovementChannel& improvement() { return *m_services.improvement; }
    SessionShortcut& shortcut() { return *m_services.shortcut; }
    TestStore& tests() { return *m_services.tests; }
    HistoryStore& history() { return *m_services.history; }
    DictionaryStore& dictionary() { return *m_services.dictionary; }

    // Stops the recording while listening, otherwise starts a dictation (or
    // a guided take on the voice-tests page) unless busy.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void stop();
    void startGuided(const RecordingPrompt& prompt);
    // A RecordingPrompt value from the views; anything else is ignored.
    Q_INVOKABLE void startGuidedTake(const QVariant& prompt);
    Q_INVOKABLE void retryGuidedSave();
    // Drops the session: the recording, its transcription and the panel.
    Q_INVOKABLE void cancel() { cancel(false); }
    Q_INVOKABLE void dismissPanel();
    Q_INVOKABLE void copyTranscript();
    Q_INVOKABLE void retryEngine();
    Q_INVOKABLE void undoLearnedWord();
    void updateHistoryEntry(const HistoryEntry& entry, const QString& text, bool learn);
    void deleteHistoryEntry(const HistoryEntry& entry);
    void undoDeleteHistoryEntry();
    Q_INVOKABLE void mainWindowBecameKey();
    Q_INVOKABLE void openMicrophoneSettings();
    Q_INVOKABLE void openAccessibilitySettings();
    // The sound settings at the input devices.
    Q_INVOKABLE void openSoundInputSettings();
    void functionKey(FunctionKeyEvent event);
    // Ends the field watch, the session and the services, in that order.
    void shutdown();

    // The panel, made on first use.
    SessionPanel& panel();

signals:
    void pageChanged();
    void searchRequestChanged();
    void latestEntryIdChanged();
    void transcriptChanged();
    void phaseChanged();
    void errorChanged();
    void detailChanged();
    void statusChanged();
    void elapsedChanged();
    void voiceTargetChanged();
    void guidedSelectionChanged();
    void guidedPromptChanged();
    void guidedSavePendingChanged();
    void latestGuidedRecordingIdChanged();
    // The dictionary, the formatter or the test store changed.
    void servicesChanged();

private:
    struct WatchedInsertion {
        QString inserted;
        QString latest;
        std::optional<QUuid> entry;
    };
    // A running task's handle: only cancellation is needed of it.
    using TaskHandle = std::optional<CancellationSource>;

    // state
    void setPhase(Phase phase);
    void setError(const QString& error);
    // A settings pane asked for; when none opened the user is told.
    void settingsPaneOpened(bool opened);
    void setDetail(const QString& detail);
    void setTranscript(const QString& transcript);
    void setLatestEntryID(const std::optional<QUuid>& id);
    void setElapsed(double elapsed);
    void setVoiceTarget(double target);
    void setGuidedPrompt(std::optional<RecordingPrompt> prompt);
    void setGuidedSavePending(bool pending);
    void setSaveCurrentRecording(bool save);
    QString latestEntryIdText() const;
    QString latestGuidedRecordingIdText() const;
    bool listeningOrWorking() const;
    static CancellationToken renew(TaskHandle& handle);
    static void cancelTask(TaskHandle& handle);
    QCoro::Task<void> startEngine(CancellationToken cancel, std::shared_ptr<Completion> returned);
    QCoro::Task<void> restartEngine(CancellationToken cancel, std::shared_ptr<Completion> previous,
                                    std::shared_ptr<Completion> returned);

    // start and recording
    void start(const std::optional<RecordingPrompt>& prompt);
    QCoro::Task<void> record(bool guided, QUuid session);
    QString newRecordingPath() const;
    QCoro::Task<void> meter(CancellationToken cancel);
    QCoro::Task<void> finish(std::shared_ptr<AudioRecorder> recorder);
    void warmUpAudioInput();

    // stop, transcription and delivery
    QCoro::Task<void> finishAndTranscribe(std::shared_ptr<AudioRecorder> recorder, QString file,
                                          QUuid session);
    void transcribe(const QString& file, std::optional<QUuid> savedTestID);
    QCoro::Task<void> transcription(QString file, std::optional<QUuid> savedTestID, QUuid session,
                                    std::shared_ptr<CapturedField> destination, CancellationToken cancel);
    void deliverWithoutField(bool trusted);
    void cleanupRecording();
    void releaseTranscribingFile(const QString& file);

    // field watch
    void watchForFix(std::shared_ptr<CapturedField> field, const QString& inserted,
                     std::optional<QUuid> entry);
    QCoro::Task<void> pollField(std::shared_ptr<CapturedField> field, CancellationToken cancel);
    void finishFieldWatch(bool announce);

    // verbs
    void cancel(bool quietly);
    void hidePanel();
    void updateSessionShortcuts();
    void clearFailureSoon();
    void dismissSoon(std::chrono::milliseconds delay);
    QCoro::Task<void> sleepThen(std::chrono::milliseconds delay, CancellationToken cancel,
                                std::function<void()> then);
    void restoreLatestFromHistory();

    // guided takes
    // By value: the take's members it is given from are reset on the way.
    void finishGuided(QString file, RecordingPrompt prompt);
    QCoro::Task<void> transcribeGuided(QString file, QUuid take, QUuid session, CancellationToken cancel);

    const bool m_servicesEnabled;
    DictationServices m_services;
    DictationPlatform m_platform;

    Page m_page = Page::home;
    int m_searchRequest = 0;
    std::optional<QUuid> m_latestEntryID;
    bool m_latestFromRead = false;
    QString m_transcript;
    Phase m_phase = Phase::idle;
    bool m_overlayPresented = false;
    QString m_error;
    QString m_detail;
    design::VoiceLevel m_voice;
    double m_elapsed = 0;
    std::optional<QString> m_takePrompt;
    bool m_saveCurrentRecording = false;
    std::optional<RecordingPrompt> m_guidedSelection;
    std::optional<RecordingPrompt> m_guidedPrompt;
    std::optional<QUuid> m_latestGuidedRecordingID;
    bool m_guidedSavePending = false;
    QDateTime m_recordedAt;
    std::shared_ptr<AudioRecorder> m_recorder;
    std::optional<QString> m_audioFile;
    std::optional<QString> m_transcribingFile;
    std::shared_ptr<CapturedField> m_destination;
    TaskHandle m_meterTask;
    TaskHandle m_transcriptionTask;
    TaskHandle m_dismissTask;
    TaskHandle m_failureTask;
    TaskHandle m_engineTask;
    QUuid m_session;
    TaskHandle m_fieldWatch;
    std::optional<WatchedInsertion> m_watchedInsertion;
    std::unique_ptr<SessionPanel> m_panel;
    QMetaObject::Connection m_termination;
    bool m_startedByThisPress = false;
    // Set when the engine start of the current engine task has returned.
    std::shared_ptr<Completion> m_engineStartReturned;
    // The formatter has been asked to prepare (once per process).
    bool m_formatterPrepareStarted = false;
};

} // namespace olvarin
