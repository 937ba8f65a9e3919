#pragma once

#include "FoldedTexts.h"

#include "core/Cancellation.h"
#include "stores/TranscriptEntry.h"
#include "stores/TranscriptHistory.h"

#include <QAbstractListModel>
#include <QDate>
#include <QTimeZone>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace olvarin {

// The rows of the History feed: the entries of the history that contain the
// search text (and the entry being edited, whatever its text), in the
// store's order, grouped by calendar day, newest day first. A change of the
// store is applied at once: an entry added, edited or removed is tested
// alone against the search and its row inserted, changed or removed. A new
// search or kept entry is worked out on a worker thread and applied when it
// ends, unless something changed since.
// Small changes are applied row by row by entry id, so rows that stay keep
// their delegates and the list keeps its scroll position; large ones in one
// swap that changes the rows in place (the view keeps its delegates and
// rebinds those in view) and says replaced(). A search is split over a few
// workers; one that extends the search shown tests only the rows shown.
// Main thread.
class HistoryFeed : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool updating READ updating NOTIFY updatingChanged)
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
    QDate dayAt(int row) const { return m_rows[size_t(row)].day.date(); }
    // The row of that entry, or -1.
    int rowOf(const QUuid& id) const;
    const TranscriptEntry* entry(const QUuid& id) const;

    // The search text as typed; blank shows every entry.
    void setQuery(const QString& query);
    // The entry that stays in the feed whatever the search.
    void setKept(const std::optional<QUuid>& id);
    // The rows shown are those of a search.
    bool searching() const { return !m_search.emptyQuery(); }
    // A new search or kept entry is being worked out; the rows are still
    // those of the one before.
    bool updating() const { return m_updating; }

    const FoldedTexts& foldedTexts() const { return m_folded; }

signals:
    void countChanged();
    // The sequence of ids shown changed (rows came, went or moved).
    void idsChanged();
    void updatingChanged();
    // The rows were swapped for a new list: the view shows it from the top.
    void replaced();

private:
    // A calendar day in four bytes (QDate takes eight): every row holds one.
    class Day {
    public:
        Day() = default;
        Day(QDate date)
            : m_julianDay(date.isValid() ? qint32(date.toJulianDay()) : std::numeric_limits<qint32>::min())
        {
        }
        QDate date() const
        {
            return m_julianDay == std::numeric_limits<qint32>::min() ? QDate()
                                                                     : QDate::fromJulianDay(m_julianDay);
        }
        auto operator<=>(const Day&) const = default;

    private:
        qint32 m_julianDay = std::numeric_limits<qint32>::min();
    };
    struct Row {
        TranscriptEntry entry;
        Day day;
        bool first = false;
        bool last = false;
    };
    struct Target {
        const TranscriptEntry* entry;
        Day day;
        // Where the entry is in the store's entries.
        quint32 position;
    };

    // Positions in the store's entries.
    using Positions = std::vector<quint32>;

    // The rows a worker worked out, with targets pointing into them: never
    // copied.
    struct Selection {
        std::vector<Row> rows;
        std::vector<Target> targets;
        // Where each row's entry is in the entries searched.
        Positions positions;
        // The rows are in the order of the entries.
        bool inStoreOrder = true;
        // Forms folded on the way.
        FoldedTexts::Forms folded;
    };
    // The lists of the searches shown, emptied on a worker and handed to the
    // next search: lists as long as the history would otherwise take new
    // memory at every keystroke, which costs more than filling them.
    struct SpareLists {
        std::mutex lock;
        std::vector<Row> rows;
        std::vector<Target> targets;
    };
    struct Question {
        pages::TextContainment search;
        std::optional<QUuid> kept;
        // Only these entries can match (a search that extends the one shown);
        // none: every entry.
        std::shared_ptr<const Positions> candidates;
    };

    void refresh(const HistoryChange& change);
    // Applies one added, edited or removed entry to the rows: only that
    // entry is tested. False when the change is not one of those or the rows
    // cannot take it so (they are not in the store's order).
    bool applyChange(const HistoryChange& change);
    std::vector<Target> targets();
    // The targets when only a few entries of the store changed and the feed
    // shows every entry: the rows around them are compared by identity, not
    // read. None when the change is larger.
    std::optional<std::vector<Target>> targetsAroundChange();
    // The rows now mirror wanted: their positions in the store are theirs.
    void keepPositions(const std::vector<Target>& wanted);
    // The positions as the rows keep them: none when row k holds entry k.
    static std::shared_ptr<const Positions> kept(Positions positions);
    // The rows' positions once the entry at position at was added (shift 1),
    // removed (-1) or edited (0) and its row, at row, taken in or dropped.
    std::shared_ptr<const Positions> positionsAfter(size_t row, quint32 at, qint64 shift, bool takes,
                                                    bool drops) const;
    QCoro::Task<> search();
    static std::shared_ptr<Selection> select(std::shared_ptr<const std::vector<TranscriptEntry>> entries,
                                             FoldedTexts::Snapshot forms, Question question, QTimeZone zone,
                                             std::shared_ptr<const std::atomic_bool> stale,
                                             std::shared_ptr<SpareLists> spare);
    void setUpdating(bool updating);
    void apply(std::vector<Target>& wanted, Selection* selected = nullptr);
    // A change as large as a new search, in few steps.
    void replaceAround(const std::vector<Target>& wanted, Selection* selected);
    void replaceInPlace(const std::vector<Target>& wanted, Selection* selected);
    static Row rowFor(const std::vector<Target>& wanted, size_t k);
    void insertRows(int at, const std::vector<Target>& wanted, size_t from, size_t count);
    void removeRows(int at, int count);
    // Sets whether the row opens and closes its day from its neighbours,
    // telling the views when that changed.
    void updateDayEdges(size_t row);
    static bool sameShown(const TranscriptEntry& a, const TranscriptEntry& b);
    static bool sameEntry(const TranscriptEntry& a, const TranscriptEntry& b)
    {
        return a.sharesFieldsWith(b) || a.id() == b.id();
    }

    const TranscriptHistory& m_history;
    QTimeZone m_zone;
    FoldedTexts m_folded;
    // The search of the rows shown, and the one asked for.
    pages::TextContainment m_search{QString()};
    pages::TextContainment m_wantedSearch{QString()};
    std::optional<QUuid> m_kept;
    // Renewed by every change a search under way has not seen.
    Generation m_generation;
    std::shared_ptr<std::atomic_bool> m_stale = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<SpareLists> m_spare = std::make_shared<SpareLists>();
    bool m_updating = false;
    std::vector<Row> m_rows;
    // The store positions of the rows and the kept entry they were found
    // with, kept up to date with each change of the store. None while row k
    // holds entry k, as every row does without a search: an entry added at
    // the top then renumbers no row.
    std::shared_ptr<const Positions> m_rowPositions;
    std::optional<QUuid> m_rowPositionsKept;
    // The rows are in the store's order (their days are in the order of the
    // entries' instants), so a changed entry's row is found by its position.
    bool m_rowsInStoreOrder = true;
};

} // namespace olvarin
