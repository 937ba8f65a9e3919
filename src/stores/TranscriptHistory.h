#pragma once

#include "HistoryWriter.h"
#include "Insights.h"
#include "TranscriptEntry.h"

#include "core/BlockingWork.h"
#include "core/Clock.h"

#include <QHash>
#include <QObject>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace olvarin {

// One change of a history's entries: an entry added, edited or removed, or
// any other (several entries at once, a file read, a new order).
struct HistoryChange {
    enum class Kind { added, edited, removed, any };
    Kind kind = Kind::any;
    QUuid id;
    // Where the entry is in the list after the change, or was before it when
    // removed.
    size_t position = 0;
};

// Every finished dictation, newest first, persisted in "history.json".
// A history file that cannot be read is never overwritten: the store keeps
// working in memory and shows a message until a retry reads the file.
// Opened in the background, the store reads its file on a worker thread and
// works in memory meanwhile: changes made before the file arrives are merged
// over it and written only then, never over a file not yet read.
// Changes are written on a worker thread (HistoryWriter); the error of a
// failed write is published as soon as the write is over.
// At rest the store holds no entries (only the deleted one kept for undo):
// waking, or any change, reads the file again in the background, the change
// taking the same path as one made while the file is read at the start. An
// edit, deletion or undo of an entry not in memory while the file is read is
// applied once its entries arrive. Confined to the main thread.
class TranscriptHistory : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool hasDeletedEntry READ hasDeletedEntry NOTIFY deletedEntryChanged)
    Q_PROPERTY(bool unreadableFile READ unreadableFile NOTIFY unreadableFileChanged)
    Q_PROPERTY(QString filePath READ filePath CONSTANT)
    // The file is being read in the background.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The entries were let go (see rest()).
    Q_PROPERTY(bool resting READ resting NOTIFY restingChanged)
public:
    static const QString loadFailedMessage;
    static const QString saveFailedMessage;

    // appPaths::applicationFolder() + "/history.json".
    static QString defaultFilePath();

    // Loads the file at once. Days of the activity figures begin at midnight
    // in zone.
    TranscriptHistory(QString filePath, Clock& clock, QTimeZone zone = QTimeZone::systemTimeZone(),
                      QObject* parent = nullptr);
    // Reads the file on a worker thread; the entries arrive later (loading()
    // turns false). The read starts when the event loop next turns, or with
    // BackgroundStart::whenBegun once beginReading() is called (or anything
    // needs the entries at once).
    static std::unique_ptr<TranscriptHistory>
    openInBackground(QString filePath, Clock& clock, QTimeZone zone = QTimeZone::systemTimeZone(),
                     BackgroundStart start = BackgroundStart::nextTurn);
    // Waits for the background read, if any, and applies it.
    ~TranscriptHistory() override;

    const std::vector<TranscriptEntry>& entries() const { return *m_entries; }
    // The entries as they are now, for work on another thread: a change made
    // while it holds them changes a copy.
    std::shared_ptr<const std::vector<TranscriptEntry>> sharedEntries() const { return m_entries; }
    int count() const { return int(m_entries->size()); }
    const QString& error() const { return m_error; }
    const std::optional<TranscriptEntry>& deletedEntry() const { return m_deletedEntry; }
    bool hasDeletedEntry() const { return m_deletedEntry.has_value(); }
    bool unreadableFile() const { return m_unreadableFile; }
    const QString& filePath() const { return m_filePath; }
    bool loading() const { return m_load && !m_load->taken(); }
    bool resting() const { return m_resting; }
    // Returns once the file read in the background, if any, is applied.
    void waitUntilLoaded();
    // Starts the background read held until now (BackgroundStart::whenBegun).
    void beginReading();

    void add(TranscriptEntry entry);
    // Replaces the text (kept exactly as passed) unless it is blank.
    void update(const QUuid& id, const QString& text);
    // Removes the entry and keeps it for one undo.
    void deleteEntry(const QUuid& id);
    Q_INVOKABLE void undoDelete();
    // Forgets the deleted entry without bringing it back.
    Q_INVOKABLE void dismissDeletedEntry() { setDeletedEntry(std::nullopt); }
    // After a file error: reads the file again while it is unreadable,
    // otherwise writes again.
    Q_INVOKABLE void retry();
    // Returns once every change is in the file (or its write failed and
    // error() says so), after the background read if one runs. Destroying the
    // store waits for the writes too.
    void flush();

    // Lets go of the entries once every change is written, unless the file
    // is unreadable or being read or the last write failed then (the wish
    // stays until the write succeeds). wake() or a change reads them again.
    void rest();
    // Reads the entries again in the background when they were let go, and
    // calls off a rest still waiting for a write.
    void wake();

    // The figures of the current entries, computed at most once per change
    // of the entries and once per day.
    const Insights& insights();

signals:
    // Just before entriesChanged(), what changed.
    void changed(const olvarin::HistoryChange& change);
    void entriesChanged();
    void errorChanged();
    void deletedEntryChanged();
    void unreadableFileChanged();
    // The figures may differ: the entries changed or a new day began.
    void insightsChanged();
    void loadingChanged();
    void restingChanged();
    // A background write of the file ended, written or failed.
    void writeFinished();

private:
    // What reading the file gave: its entries (one per id, the later of
    // duplicates, sorted), nothing (no file), or the reason it could not be
    // read.
    struct ReadOutcome {
        std::optional<std::vector<TranscriptEntry>> stored;
        std::optional<QString> failure;
    };
    enum class Reading { entries, withWordCounts };
    static ReadOutcome read(const QString& filePath, Reading reading);

    TranscriptHistory(QString filePath, Clock& clock, QTimeZone zone, BackgroundStart start);
    void load();
    void readInBackground(BackgroundStart start = BackgroundStart::nextTurn);
    void apply(ReadOutcome outcome);
    // Not every entry is in memory: the file is being read, or was let go.
    bool entriesAway() const { return loading() || m_resting; }
    // Applies change once the file's entries are in memory, reading them
    // again if they were let go.
    void whenEntriesArrive(std::function<void()> change);
    void restore(const TranscriptEntry& entry);
    void restIfIdle();
    // Reads the file in the background if the entries were let go.
    void readAgain();
    // The list to change: copied first while a write still holds it.
    std::vector<TranscriptEntry>& changeEntries();
    void save();
    void sort();
    void entriesDidChange(const HistoryChange& change = {});
    void written(const HistoryWriter::Outcome& outcome);
    void setError(const QString& error);
    void setUnreadableFile(bool unreadable);
    void setDeletedEntry(std::optional<TranscriptEntry> entry);
    void clearInsights();
    QDate today() const;
    void scheduleDayChange();

    QString m_filePath;
    Clock& m_clock;
    QTimeZone m_zone;
    // Shared with the writes under way, so handing the list to the writer
    // copies nothing.
    std::shared_ptr<std::vector<TranscriptEntry>> m_entries =
        std::make_shared<std::vector<TranscriptEntry>>();
    QString m_error;
    std::optional<TranscriptEntry> m_deletedEntry;
    bool m_unreadableFile = false;
    std::optional<Insights> m_cachedInsights;
    QDate m_insightsDay;
    Clock::TimerId m_dayTimer = 0;
    // The background read, until its outcome is applied.
    std::optional<BackgroundResult<ReadOutcome>> m_load;
    // A change was made while the file was being read: written once it is.
    bool m_changedWhileLoading = false;
    // Edits, deletions and undos of entries not in memory, in order, for when
    // the file's entries arrive.
    std::vector<std::function<void()>> m_deferred;
    bool m_resting = false;
    bool m_restWanted = false;
    HistoryWriter m_writer;
};

} // namespace olvarin
