#pragma once

#include "HistoryWriter.h"
#include "Insights.h"
#include "TranscriptEntry.h"

#include "core/Clock.h"

#include <QHash>
#include <QObject>
#include <QTimeZone>
#include <optional>
#include <vector>

namespace olvarin {

// Every finished dictation, newest first, persisted in "history.json".
// A history file that cannot be read is never overwritten: the store keeps
// working in memory and shows a message until a retry reads the file.
// Changes are written on a worker thread (HistoryWriter); the error of a
// failed write is published as soon as the write is over. Confined to the
// main thread.
class TranscriptHistory : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool hasDeletedEntry READ hasDeletedEntry NOTIFY deletedEntryChanged)
    Q_PROPERTY(bool unreadableFile READ unreadableFile NOTIFY unreadableFileChanged)
    Q_PROPERTY(QString filePath READ filePath CONSTANT)
public:
    static const QString loadFailedMessage;
    static const QString saveFailedMessage;

    // appPaths::applicationFolder() + "/history.json".
    static QString defaultFilePath();

    // Loads the file at once. Days of the activity figures begin at midnight
    // in zone.
    TranscriptHistory(QString filePath, Clock& clock, QTimeZone zone = QTimeZone::systemTimeZone(),
                      QObject* parent = nullptr);
    ~TranscriptHistory() override;

    const std::vector<TranscriptEntry>& entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    const QString& error() const { return m_error; }
    const std::optional<TranscriptEntry>& deletedEntry() const { return m_deletedEntry; }
    bool hasDeletedEntry() const { return m_deletedEntry.has_value(); }
    bool unreadableFile() const { return m_unreadableFile; }
    const QString& filePath() const { return m_filePath; }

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
    // error() says so). Destroying the store waits for the writes too.
    void flush();

    // The figures of the current entries, computed at most once per change
    // of the entries and once per day.
    const Insights& insights();

signals:
    void entriesChanged();
    void errorChanged();
    void deletedEntryChanged();
    void unreadableFileChanged();
    // The figures may differ: the entries changed or a new day began.
    void insightsChanged();

private:
    void load();
    void save();
    void sort();
    void entriesDidChange();
    void setError(const QString& error);
    void setUnreadableFile(bool unreadable);
    void setDeletedEntry(std::optional<TranscriptEntry> entry);
    void clearInsights();
    QDate today() const;
    void scheduleDayChange();

    QString m_filePath;
    Clock& m_clock;
    QTimeZone m_zone;
    std::vector<TranscriptEntry> m_entries;
    QString m_error;
    std::optional<TranscriptEntry> m_deletedEntry;
    bool m_unreadableFile = false;
    std::optional<Insights> m_cachedInsights;
    // Words per entry text, kept across computations: counting is the
    // costly part of the figures and most texts never change.
    QHash<QUuid, std::pair<QString, qint64>> m_wordCounts;
    QDate m_insightsDay;
    Clock::TimerId m_dayTimer = 0;
    HistoryWriter m_writer;
};

} // namespace olvarin
