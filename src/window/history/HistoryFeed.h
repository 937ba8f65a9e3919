#pragma once

#include "FoldedTexts.h"

#include "stores/TranscriptEntry.h"

#include <QAbstractListModel>
#include <QDate>
#include <QSet>
#include <QTimeZone>
#include <optional>
#include <vector>

namespace olvarin {

class TranscriptHistory;

// The rows of the History feed: the entries of the history that contain the
// search text (and the entry being edited, whatever its text), in the
// store's order, grouped by calendar day, newest day first. Every change is
// applied row by row by entry id, so rows that stay keep their delegates and
// the list keeps its scroll position. Main thread.
class HistoryFeed : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TextRole,
        CreatedAtRole,
        // The entry's calendar day as "yyyy-MM-dd", for the list's sections.
        DayRole,
        // The first moment of that day.
        DayStartRole,
        FirstOfDayRole,
        LastOfDayRole,
        NoteRole,
        HasNoteRole,
        OriginalRole,
        HasOriginalRole,
        // The original is present and differs from the text.
        HasRawTranscriptRole,
    };

    // Days begin at midnight in zone.
    explicit HistoryFeed(const TranscriptHistory& history, QTimeZone zone = QTimeZone::systemTimeZone(),
                         QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const TranscriptEntry& entryAt(int row) const { return m_rows[size_t(row)].entry; }
    QDate dayAt(int row) const { return m_rows[size_t(row)].day; }
    // The row of that entry, or -1.
    int rowOf(const QUuid& id) const;
    const TranscriptEntry* entry(const QUuid& id) const;

    // The search text as typed; blank shows every entry.
    void setQuery(const QString& query);
    // The entry that stays in the feed whatever the search.
    void setKept(const std::optional<QUuid>& id);
    bool searching() const { return !m_search.emptyQuery(); }

    const FoldedTexts& foldedTexts() const { return m_folded; }

signals:
    void countChanged();
    // The sequence of ids shown changed (rows came, went or moved).
    void idsChanged();

private:
    struct Row {
        TranscriptEntry entry;
        QDate day;
        bool first = false;
        bool last = false;
    };
    struct Target {
        const TranscriptEntry* entry;
        QDate day;
    };

    void refresh();
    std::vector<Target> targets();
    void apply(std::vector<Target>& wanted);
    // A change as large as a new search, in few steps.
    void replaceAround(const std::vector<Target>& wanted);
    static Row rowFor(const std::vector<Target>& wanted, size_t k);
    void insertRows(int at, const std::vector<Target>& wanted, size_t from, size_t count);
    void removeRows(int at, int count);
    static bool sameShown(const TranscriptEntry& a, const TranscriptEntry& b);

    const TranscriptHistory& m_history;
    QTimeZone m_zone;
    FoldedTexts m_folded;
    pages::TextContainment m_search{QString()};
    std::optional<QUuid> m_kept;
    std::vector<Row> m_rows;
    QSet<QUuid> m_rowIds;
};

} // namespace olvarin
