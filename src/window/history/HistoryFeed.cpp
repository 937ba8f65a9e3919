#include "HistoryFeed.h"

#include "stores/TranscriptHistory.h"

#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace olvarin {

namespace {
// The calendar day of an instant in a zone, converting only when the instant
// leaves the day found last: the feed's entries come mostly day by day.
class DayFinder {
public:
    explicit DayFinder(const QTimeZone& zone) : m_zone(zone) {}

    QDate dayOf(const ReferenceDate& date)
    {
        const qint64 ms = date.unixMilliseconds();
        if (m_day.isValid() && ms >= m_start && ms < m_end)
            return m_day;
        m_day = QDateTime::fromMSecsSinceEpoch(ms, m_zone).date();
        if (!m_day.isValid())
            return m_day;
        m_start = m_day.startOfDay(m_zone).toMSecsSinceEpoch();
        m_end = m_day.addDays(1).startOfDay(m_zone).toMSecsSinceEpoch();
        return m_day;
    }

private:
    const QTimeZone& m_zone;
    QDate m_day;
    qint64 m_start = 0;
    qint64 m_end = 0;
};
} // namespace

HistoryFeed::HistoryFeed(const TranscriptHistory& history, QTimeZone zone, QObject* parent)
    : QAbstractListModel(parent), m_history(history), m_zone(std::move(zone))
{
    connect(&history, &TranscriptHistory::entriesChanged, this, &HistoryFeed::refresh);
    // A history read in the background arrives whole: its search forms are
    // folded on the worker too, not at the first keystroke.
    connect(&history, &TranscriptHistory::loadingChanged, this, [this] {
        if (!m_history.loading())
            m_folded.build(m_history.entries());
    });
    m_folded.build(history.entries());
    refresh();
}

int HistoryFeed::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant HistoryFeed::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[size_t(index.row())];
    const TranscriptEntry& entry = row.entry;
    switch (role) {
    case IdRole:
        return entry.id().toString(QUuid::WithoutBraces);
    case TextRole:
        return entry.text();
    case CreatedAtRole:
        return entry.createdAt().toDateTime();
    case DayRole:
        return row.day.toString(Qt::ISODate);
    case DayStartRole:
        return row.day.startOfDay(m_zone);
    case FirstOfDayRole:
        return row.first;
    case LastOfDayRole:
        return row.last;
    case NoteRole:
        return entry.formattingNote().value_or(QString());
    case HasNoteRole:
        return entry.formattingNoteView().has_value();
    case OriginalRole:
        return entry.originalText().value_or(QString());
    case HasOriginalRole:
        return entry.originalTextView().has_value();
    case HasRawTranscriptRole:
        return entry.hasRawTranscript();
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryFeed::roleNames() const
{
    return {
        {IdRole, "entryId"},
        {TextRole, "text"},
        {CreatedAtRole, "createdAt"},
        {DayRole, "day"},
        {DayStartRole, "dayStart"},
        {FirstOfDayRole, "firstOfDay"},
        {LastOfDayRole, "lastOfDay"},
        {NoteRole, "note"},
        {HasNoteRole, "hasNote"},
        {OriginalRole, "originalText"},
        {HasOriginalRole, "hasOriginal"},
        {HasRawTranscriptRole, "hasRawTranscript"},
    };
}

int HistoryFeed::rowOf(const QUuid& id) const
{
    if (!m_rowIds.contains(id))
        return -1;
    const auto it =
        std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& r) { return r.entry.hasId(id); });
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

const TranscriptEntry* HistoryFeed::entry(const QUuid& id) const
{
    const int row = rowOf(id);
    return row < 0 ? nullptr : &m_rows[size_t(row)].entry;
}

void HistoryFeed::setQuery(const QString& query)
{
    pages::TextContainment wanted(query.trimmed());
    if (wanted == m_wantedSearch)
        return;
    m_wantedSearch = std::move(wanted);
    search();
}

void HistoryFeed::setKept(const std::optional<QUuid>& id)
{
    if (id == m_kept)
        return;
    m_kept = id;
    if (searching() || m_updating)
        search();
}

void HistoryFeed::setUpdating(bool updating)
{
    if (updating == m_updating)
        return;
    m_updating = updating;
    emit updatingChanged();
}

QCoro::Task<> HistoryFeed::search()
{
    const QPointer<HistoryFeed> self(this);
    // A search still under way gives up: its answer would be stale.
    m_stale->store(true);
    m_stale = std::make_shared<std::atomic_bool>(false);
    const QUuid generation = m_generation.renew();
    setUpdating(true);
    // Shared, so that handing the answer back copies no row.
    const std::shared_ptr<Selection> selected = co_await QtConcurrent::run(
        &HistoryFeed::select, m_history.sharedEntries(), m_folded.snapshot(), m_wantedSearch, m_kept, m_zone,
        std::shared_ptr<const std::atomic_bool>(m_stale));
    if (self && m_generation.isCurrent(generation)) {
        m_folded.keep(selected->folded);
        m_search = m_wantedSearch;
        const int before = count();
        apply(selected->targets, selected.get());
        setUpdating(false);
        if (count() != before)
            emit countChanged();
    }
    // A stale answer, or the rows the feed no longer holds, are freed on a
    // worker too.
    QThreadPool::globalInstance()->start([dropped = std::move(*selected)] {});
}

std::shared_ptr<HistoryFeed::Selection>
HistoryFeed::select(std::shared_ptr<const std::vector<TranscriptEntry>> entries, FoldedTexts::Snapshot forms,
                    pages::TextContainment search, std::optional<QUuid> kept, QTimeZone zone,
                    std::shared_ptr<const std::atomic_bool> stale)
{
    auto made = std::make_shared<Selection>();
    Selection& selected = *made;
    DayFinder days(zone);
    std::vector<Target> wanted;
    wanted.reserve(search.emptyQuery() ? entries->size() : 64);
    size_t tested = 0;
    for (const TranscriptEntry& entry : *entries) {
        if (++tested % 4096 == 0 && stale->load(std::memory_order_relaxed))
            return made;
        if (!search.emptyQuery() && !(kept && entry.id() == *kept) &&
            !forms.contains(entry, search, selected.folded))
            continue;
        wanted.push_back({&entry, days.dayOf(entry.createdAt())});
    }
    const auto laterDayFirst = [](const Target& a, const Target& b) { return a.day > b.day; };
    if (!std::is_sorted(wanted.begin(), wanted.end(), laterDayFirst))
        std::stable_sort(wanted.begin(), wanted.end(), laterDayFirst);
    selected.rows.reserve(wanted.size());
    selected.ids.reserve(qsizetype(wanted.size()));
    for (size_t k = 0; k < wanted.size(); ++k) {
        selected.rows.push_back(rowFor(wanted, k));
        selected.ids.insert(wanted[k].entry->id());
    }
    // The targets point at the rows, which outlive the snapshot of the store.
    for (size_t k = 0; k < wanted.size(); ++k)
        wanted[k].entry = &selected.rows[k].entry;
    selected.targets = std::move(wanted);
    return made;
}

std::vector<HistoryFeed::Target> HistoryFeed::targets()
{
    const std::vector<TranscriptEntry>& entries = m_history.entries();
    std::vector<Target> wanted;
    wanted.reserve(searching() ? 64 : entries.size());
    DayFinder days(m_zone);
    // Rows already shown keep their day while their instant is unchanged.
    size_t shown = 0;
    for (const TranscriptEntry& entry : entries) {
        if (searching() && !(m_kept && entry.id() == *m_kept) && !m_folded.contains(entry, m_search))
            continue;
        QDate day;
        const ReferenceDate createdAt = entry.createdAt();
        while (shown < m_rows.size() && m_rows[shown].entry.createdAt() > createdAt)
            ++shown;
        if (shown < m_rows.size() && m_rows[shown].entry.id() == entry.id() &&
            m_rows[shown].entry.createdAt() == createdAt)
            day = m_rows[shown].day;
        else
            day = days.dayOf(createdAt);
        wanted.push_back({&entry, day});
    }
    // Days follow the instants, so this is already in order unless a
    // stored date is out of every calendar.
    const auto laterDayFirst = [](const Target& a, const Target& b) { return a.day > b.day; };
    if (!std::is_sorted(wanted.begin(), wanted.end(), laterDayFirst))
        std::stable_sort(wanted.begin(), wanted.end(), laterDayFirst);
    return wanted;
}

void HistoryFeed::refresh()
{
    std::vector<Target> wanted = targets();
    const int before = count();
    apply(wanted);
    if (count() != before)
        emit countChanged();
    // A search under way works on the entries as they were.
    if (m_updating)
        search();
}

bool HistoryFeed::sameShown(const TranscriptEntry& a, const TranscriptEntry& b)
{
    return a.sharesFieldsWith(b) ||
           (a.createdAt() == b.createdAt() && a.textView() == b.textView() && a.duration() == b.duration() &&
            a.originalTextView() == b.originalTextView() && a.formattingNoteView() == b.formattingNoteView());
}

void HistoryFeed::apply(std::vector<Target>& wanted, Selection* selected)
{
    bool idsMoved = false;
    QSet<QUuid> wantedIds;
    bool wantedIdsMade = false;
    const auto isWanted = [&](const QUuid& id) {
        if (selected)
            return selected->ids.contains(id);
        if (!wantedIdsMade) {
            wantedIds.reserve(qsizetype(wanted.size()));
            for (const Target& t : wanted)
                wantedIds.insert(t.entry->id());
            wantedIdsMade = true;
        }
        return wantedIds.contains(id);
    };

    // A change as large as a new search is shown as a new list (apart from
    // the kept row): row by row it would cost a move of the whole list per
    // row.
    size_t i = 0;
    while (i < wanted.size() && i < m_rows.size() && m_rows[i].entry.id() == wanted[i].entry->id())
        ++i;
    const size_t unmatched = std::max(wanted.size(), m_rows.size()) - i;
    size_t tailMatch = 0;
    while (tailMatch < unmatched && tailMatch < wanted.size() - i && tailMatch < m_rows.size() - i &&
           m_rows[m_rows.size() - 1 - tailMatch].entry.id() ==
               wanted[wanted.size() - 1 - tailMatch].entry->id())
        ++tailMatch;
    const size_t changed = std::max(wanted.size(), m_rows.size()) - i - tailMatch;
    if (changed > 256) {
        replaceAround(wanted, selected);
        return;
    }

    // Walk both lists, removing rows no longer wanted and inserting the new
    // ones; a row wanted elsewhere is moved by removing and inserting it.
    i = 0;
    while (i < wanted.size()) {
        const Target& target = wanted[i];
        if (i < m_rows.size() && m_rows[i].entry.id() == target.entry->id()) {
            ++i;
            continue;
        }
        if (!m_rowIds.contains(target.entry->id())) {
            size_t run = 1;
            while (i + run < wanted.size() && !m_rowIds.contains(wanted[i + run].entry->id()))
                ++run;
            insertRows(int(i), wanted, i, run);
            i += run;
            idsMoved = true;
            continue;
        }
        // The wanted entry is further down: the row here goes, or moves.
        size_t run = 0;
        while (i + run < m_rows.size() && m_rows[i + run].entry.id() != target.entry->id() &&
               !isWanted(m_rows[i + run].entry.id()))
            ++run;
        if (run > 0) {
            removeRows(int(i), int(run));
        } else {
            const int from = rowOf(target.entry->id());
            removeRows(from, 1);
            insertRows(int(i), wanted, i, 1);
            ++i;
        }
        idsMoved = true;
    }
    if (m_rows.size() > wanted.size()) {
        removeRows(int(wanted.size()), int(m_rows.size() - wanted.size()));
        idsMoved = true;
    }

    // Contents, days and the day's first and last rows.
    int dirtyFrom = -1;
    const auto flush = [&](int upTo) {
        if (dirtyFrom >= 0)
            emit dataChanged(index(dirtyFrom), index(upTo - 1));
        dirtyFrom = -1;
    };
    for (size_t k = 0; k < m_rows.size(); ++k) {
        Row& row = m_rows[k];
        const Target& target = wanted[k];
        const bool first = k == 0 || wanted[k - 1].day != target.day;
        const bool last = k + 1 == wanted.size() || wanted[k + 1].day != target.day;
        const bool same = sameShown(row.entry, *target.entry) && row.day == target.day &&
                          row.first == first && row.last == last;
        if (!same) {
            row.entry = *target.entry;
            row.day = target.day;
            row.first = first;
            row.last = last;
            if (dirtyFrom < 0)
                dirtyFrom = int(k);
        } else {
            flush(int(k));
        }
    }
    flush(int(m_rows.size()));
    if (idsMoved)
        emit idsChanged();
}

void HistoryFeed::replaceAround(const std::vector<Target>& wanted, Selection* selected)
{
    // The kept entry's row stays where both lists hold it: its delegate (an
    // open editor with the keyboard focus) must outlive the change. The rows
    // around it go and come in one block each.
    const int keptRow = m_kept ? rowOf(*m_kept) : -1;
    const auto keptTarget = std::find_if(wanted.begin(), wanted.end(),
                                         [&](const Target& t) { return m_kept && t.entry->id() == *m_kept; });
    if (keptRow < 0 || keptTarget == wanted.end()) {
        beginResetModel();
        if (selected) {
            // The worker's rows are swapped in; the old ones leave with it.
            std::swap(m_rows, selected->rows);
            std::swap(m_rowIds, selected->ids);
        } else {
            m_rows.clear();
            m_rowIds.clear();
            m_rows.reserve(wanted.size());
            for (size_t k = 0; k < wanted.size(); ++k)
                m_rows.push_back(rowFor(wanted, k));
            for (const Row& row : m_rows)
                m_rowIds.insert(row.entry.id());
        }
        endResetModel();
        emit idsChanged();
        return;
    }
    const size_t keptAt = size_t(keptTarget - wanted.begin());
    if (size_t(keptRow) + 1 < m_rows.size())
        removeRows(keptRow + 1, int(m_rows.size()) - keptRow - 1);
    if (keptRow > 0)
        removeRows(0, keptRow);
    if (keptAt > 0)
        insertRows(0, wanted, 0, keptAt);
    if (keptAt + 1 < wanted.size())
        insertRows(int(keptAt) + 1, wanted, keptAt + 1, wanted.size() - keptAt - 1);
    const Row kept = rowFor(wanted, keptAt);
    Row& row = m_rows[keptAt];
    if (!sameShown(row.entry, kept.entry) || row.day != kept.day || row.first != kept.first ||
        row.last != kept.last) {
        row = kept;
        emit dataChanged(index(int(keptAt)), index(int(keptAt)));
    }
    emit idsChanged();
}

HistoryFeed::Row HistoryFeed::rowFor(const std::vector<Target>& wanted, size_t k)
{
    const bool first = k == 0 || wanted[k - 1].day != wanted[k].day;
    const bool last = k + 1 == wanted.size() || wanted[k + 1].day != wanted[k].day;
    return {*wanted[k].entry, wanted[k].day, first, last};
}

void HistoryFeed::insertRows(int at, const std::vector<Target>& wanted, size_t from, size_t count)
{
    beginInsertRows({}, at, at + int(count) - 1);
    std::vector<Row> rows;
    rows.reserve(count);
    for (size_t k = from; k < from + count; ++k) {
        rows.push_back(rowFor(wanted, k));
        m_rowIds.insert(wanted[k].entry->id());
    }
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    endInsertRows();
}

void HistoryFeed::removeRows(int at, int count)
{
    beginRemoveRows({}, at, at + count - 1);
    for (int k = at; k < at + count; ++k)
        m_rowIds.remove(m_rows[size_t(k)].entry.id());
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
    endRemoveRows();
}

} // namespace olvarin
