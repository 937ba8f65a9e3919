#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/Result.h"
#include "engine/LocalEngine.h"
#include "formatting/SmartFormatter.h"
#include "voicetests/TestRecording.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace olvarin {

class ComparisonFormatter;
class ModelComparison;
class TakePlayer;
class TakePlayerFactory;

// The voice-test takes on disk and in memory: saves a finished recording
// into a folder of its own with its "recording.json", reads every take back,
// rewrites single fields of one take, deletes takes, plays a take's audio,
// and runs and reports the comparison of the speech models over all takes.
// Confined to the main thread; failures are published in error, never
// thrown. Every change of a published field also emits changed().
class TestRecordings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session controller owns the one test store.")
    Q_PROPERTY(bool savingEnabled READ savingEnabled WRITE setSavingEnabled NOTIFY savingEnabledChanged)
    Q_PROPERTY(QVariantList recordings READ recordingValues NOTIFY recordingsChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool comparing READ comparing NOTIFY comparingChanged)
    Q_PROPERTY(QString progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString playingId READ playingIdText NOTIFY playingIdChanged)
    Q_PROPERTY(QVariantMap unsavedReferenceDrafts READ unsavedReferenceDraftValues NOTIFY
                   unsavedReferenceDraftsChanged)
    Q_PROPERTY(QStringList reviewedPromptIds READ reviewedPromptIdList NOTIFY reviewedPromptIdsChanged)
    Q_PROPERTY(QString directory READ directory CONSTANT)
public:
    static constexpr std::chrono::milliseconds playbackPollInterval{150};
    // Staging folders left by a save that never finished are removed once
    // they are this old.
    static constexpr std::chrono::hours staleStagingAge{1};

    // $XDG_DATA_HOME/Olvarin/TestRecordings.
    static QString defaultDirectory();

    // Reads the takes at once; creates no folder and writes nothing.
    TestRecordings(Clock& clock, TakePlayerFactory& players, std::optional<QString> directory = std::nullopt,
                   QObject* parent = nullptr);
    // Reads the takes on a worker thread; they arrive later (loading() turns
    // false). Every operation that changes a take waits for them first.
    static std::unique_ptr<TestRecordings> openInBackground(Clock& clock, TakePlayerFactory& players,
                                                            std::optional<QString> directory = std::nullopt);
    ~TestRecordings() override;

    bool loading() const { return m_load.has_value(); }
    // Returns once the takes read in the background, if any, are published.
    void waitUntilLoaded();

    bool savingEnabled() const { return m_savingEnabled; }
    void setSavingEnabled(bool enabled);
    // Newest first.
    const std::vector<TestRecording>& recordings() const { return m_recordings; }
    // The take with this id, or null; valid until the takes change.
    const TestRecording* recording(const QUuid& take) const;
    const QString& error() const { return m_error; }
    bool comparing() const { return m_comparing; }
    const QString& progress() const { return m_progress; }
    const std::optional<QUuid>& playingID() const { return m_playingID; }
    const QHash<QUuid, QString>& unsavedReferenceDrafts() const { return m_unsavedDrafts; }
    const QString& directory() const { return m_directory; }
    const QUuid& collectionSessionID() const { return m_collectionSessionID; }

    // Reference texts typed on the pages and not saved yet.
    Q_INVOKABLE void setUnsavedReferenceDraft(const QString& take, const QString& text);
    Q_INVOKABLE void removeUnsavedReferenceDraft(const QString& take);

    Q_INVOKABLE void reload();
    // Copies the audio into a new take; its id, or nullopt after setting
    // error. The caller's file stays where it is.
    std::optional<QUuid> save(const QString& audio, const QDateTime& date, double duration,
                              const std::optional<RecordingPrompt>& prompt);
    void setOriginal(const QUuid& take, const QString& text);
    bool saveReferenceDraft(const QUuid& take, const QString& text);
    // A keystroke's draft: kept in the take at once and written to its file
    // on a worker. Drafts that come faster than the disk takes them are
    // coalesced: the newest is the one written. A failed write leaves the
    // text in unsavedReferenceDrafts and publishes the error until the next
    // draft or a confirmation is written.
    void keepReferenceDraft(const QUuid& take, const QString& text);
    // Waits for the draft being written and writes the waiting ones here.
    void flushReferenceDrafts();
    bool setReference(const QUuid& take, const QString& text);
    bool reviewReference(const QUuid& take, const QString& text);
    // The unsaved draft, else the saved draft, else the reference.
    QString draftText(const TestRecording& take) const;
    bool addResult(const QUuid& take, const TestResult& result);
    bool addFormattingResult(const QUuid& take, const FormattingTestResult& result);
    // Does nothing while comparing.
    void deleteTake(const QUuid& take);
    // Toggles the take's playback.
    void play(const QUuid& take);
    Q_INVOKABLE void stopPlayback();
    // The prompt ids of takes whose reference was confirmed and that have no
    // unsaved draft.
    QSet<QString> reviewedPromptIDs() const;

    // Transcribes every take with both comparison models and stores the
    // results, or with a formatter the raw and polished pairs. Returns at
    // once; comparing, progress and error report the run.
    void compare(const std::optional<QString>& root, ComparisonFormatter* formatter);
    // The page's Compare button: the engine's runtime folder (none when it
    // is incomplete) and, for raw against polished, the formatter.
    Q_INVOKABLE void startComparison(olvarin::LocalEngine* engine, olvarin::SmartFormatter* formatter);
    // Asks a running comparison to end; the run clears its own state.
    Q_INVOKABLE void cancelComparison();

    // For the pages: ids as canonical text.
    Q_INVOKABLE bool saveReferenceDraft(const QString& take, const QString& text);
    Q_INVOKABLE bool reviewReference(const QString& take, const QString& text);
    Q_INVOKABLE bool setReference(const QString& take, const QString& text);
    Q_INVOKABLE QString draftText(const QString& take) const;
    Q_INVOKABLE void deleteTake(const QString& take);
    Q_INVOKABLE void play(const QString& take);

signals:
    void savingEnabledChanged();
    void recordingsChanged();
    void errorChanged();
    void comparingChanged();
    void progressChanged();
    void playingIdChanged();
    void unsavedReferenceDraftsChanged();
    void reviewedPromptIdsChanged();
    // Any published field changed.
    void changed();

private:
    struct Background {};
    // What reading the root folder found.
    struct Listing {
        enum class Kind { noFolder, unlisted, listed };
        Kind kind = Kind::noFolder;
        std::vector<TestRecording> takes;
        // The message of a listing that failed or of takes that could not be read.
        QString error;
    };

    TestRecordings(Clock& clock, TakePlayerFactory& players, std::optional<QString> directory, Background);
    // Safe on any thread.
    static Listing readTakes(const QString& directory);
    void apply(Listing listing);
    QString takeFolder(const QUuid& take) const;
    void setError(const QString& error);
    void setComparing(bool comparing);
    void setProgress(const QString& progress);
    void setPlayingID(const std::optional<QUuid>& take);
    void setRecordings(std::vector<TestRecording> recordings);
    bool update(const QUuid& take, const std::function<void(TestRecording&)>& change);
    // Stops every draft write of the take from landing after this point.
    void settleDrafts(const QUuid& take);
    QCoro::Task<void> writeDrafts();
    void draftWritten(const QUuid& take, const QString& text, const Result<void>& written);
    void removeStaleStaging();
    QCoro::Task<void> monitorPlayback(CancellationToken cancel);
    QCoro::Task<void> runComparison(std::vector<TestRecording> takes, QString root,
                                    ComparisonFormatter* formatter, CancellationToken cancel);

    QVariantList recordingValues() const;
    QString playingIdText() const;
    QVariantMap unsavedReferenceDraftValues() const;
    QStringList reviewedPromptIdList() const;

    Clock& m_clock;
    TakePlayerFactory& m_players;
    bool m_savingEnabled = false;
    std::vector<TestRecording> m_recordings;
    QString m_error;
    bool m_comparing = false;
    QString m_progress;
    std::optional<QUuid> m_playingID;
    QHash<QUuid, QString> m_unsavedDrafts;
    // Drafts waiting for the worker, the newest per take; each take's
    // generation grows with every draft and with every write that
    // supersedes one, so a write that finishes late is recognised.
    QHash<QUuid, TestRecording> m_waitingDrafts;
    QHash<QUuid, quint64> m_draftGenerations;
    QFuture<Result<void>> m_draftWrite;
    bool m_writingDrafts = false;
    const QString m_directory;
    std::optional<QFuture<Listing>> m_load;
    QFutureWatcher<Listing> m_loadWatcher;
    std::unique_ptr<TakePlayer> m_player;
    std::optional<CancellationSource> m_playbackTask;
    std::optional<CancellationSource> m_comparisonTask;
    std::unique_ptr<ModelComparison> m_runner;
    ComparisonFormatter* m_comparisonFormatter = nullptr;
    // The formatter of a comparison the page started.
    std::unique_ptr<ComparisonFormatter> m_pageFormatter;
    const QUuid m_collectionSessionID;
};

} // namespace olvarin
