#include "HistoryFeed.h"

#include "stores/TranscriptHistory.h"

#include <QPointer>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <functional>
#include <numeric>
#include <qcoro/qcorofuture.h>
#include <utility>

namespace olvarin {

namespace {
// Room kept for the rows of new dictations in a list made whole, so that the
// first one to arrive does not move every row to new memory.
constexpr size_t roomForNewRows = 1024;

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
    connect(&history, &TranscriptHistory::changed, this, &HistoryFeed::refresh);
    // A history read in the background arrives whole: its search forms are
    // folded on the worker too, not at the first keystroke.
    connect(&history, &TranscriptHistory::loadingChanged, this, [this] {
        if (!m_history.loading())
            m_folded.build(m_history.entries());
    });
    // At rest the forms let go of the texts with the store.
    connect(&history, &TranscriptHistory::restingChanged, this, [this] {
        if (m_history.resting())
            m_folded.clear();
    });
    m_folded.build(history.entries());
    refresh({});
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
        return row.day.date().toString(Qt::ISODate);
    case DayStartRole:
        return row.day.date().startOfDay(m_zone);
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
        return entry.hasOriginalText();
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
    // The tagged handles answer most entries without reading them.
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
    Question question{m_wantedSearch, m_kept, nullptr};
    // A search that extends the one shown can only find rows shown.
    if (m_rowPositions && !m_wantedSearch.emptyQuery() && m_wantedSearch.narrows(m_search) &&
        m_kept == m_rowPositionsKept)
        question.candidates = m_rowPositions;
    // Held here: the feed may be gone when the answer comes back.
    const std::shared_ptr<SpareLists> spare = m_spare;
    // Shared, so that handing the answer back copies no row.
    const std::shared_ptr<Selection> selected = co_await QtConcurrent::run(
        &HistoryFeed::select, m_history.sharedEntries(), m_folded.snapshot(), std::move(question), m_zone,
        std::shared_ptr<const std::atomic_bool>(m_stale), spare);
    if (self && m_generation.isCurrent(generation)) {
        m_folded.keep(selected->folded);
        m_search = m_wantedSearch;
        m_rowPositions = kept(std::move(selected->positions));
        m_rowPositionsKept = m_kept;
        m_rowsInStoreOrder = selected->inStoreOrder;
        const int before = count();
        apply(selected->targets, selected.get());
        setUpdating(false);
        if (count() != before)
            emit countChanged();
    }
    // A stale answer, or the rows the feed no longer holds, are freed on a
    // worker too, and their lists kept for the next search.
    QThreadPool::globalInstance()->start([spare, dropped = std::move(*selected)]() mutable {
        dropped.rows.clear();
        dropped.targets.clear();
        const std::lock_guard lock(spare->lock);
        if (dropped.rows.capacity() > spare->rows.capacity())
            std::swap(spare->rows, dropped.rows);
        if (dropped.targets.capacity() > spare->targets.capacity())
            std::swap(spare->targets, dropped.targets);
    });
}

namespace {
// Runs work(0) … work(parts - 1), on idle workers of the shared pool where
// there are any and here otherwise, and returns when all are done. Never
// waits for a worker to come free, so it may run on a worker itself.
void runInParts(int parts, const std::function<void(int)>& work)
{
    QSemaphore done;
    int started = 0;
    std::vector<int> here{0};
    for (int part = 1; part < parts; ++part) {
        if (QThreadPool::globalInstance()->tryStart([&, part] {
                work(part);
                done.release();
            }))
            ++started;
        else
            here.push_back(part);
    }
    for (const int part : here)
        work(part);
    done.acquire(started);
}
} // namespace

std::shared_ptr<HistoryFeed::Selection>
HistoryFeed::select(std::shared_ptr<const std::vector<TranscriptEntry>> entries, FoldedTexts::Snapshot forms,
                    Question question, QTimeZone zone, std::shared_ptr<const std::atomic_bool> stale,
                    std::shared_ptr<SpareLists> spare)
{
    auto made = std::make_shared<Selection>();
    Selection& selected = *made;
    {
        const std::lock_guard lock(spare->lock);
        selected.rows = std::exchange(spare->rows, {});
        selected.targets = std::exchange(spare->targets, {});
    }
    const pages::TextContainment& search = question.search;
    const size_t total = question.candidates ? question.candidates->size() : entries->size();
    // Each part tests a stretch of the entries in order; the rows of the
    // entries that match are then made in place, each part making those of
    // its stretch, so that no row is made twice and no list grows by steps.
    struct Part {
        Positions positions;
        FoldedTexts::Forms folded;
        size_t offset = 0;
    };
    constexpr size_t entriesPerPartAtLeast = 4096;
    // Every processor but one, which stays free for the frames.
    const int parts = int(std::clamp<size_t>(total / entriesPerPartAtLeast, 1,
                                             size_t(std::max(QThread::idealThreadCount() - 1, 1))));
    std::vector<Part> found(static_cast<size_t>(parts));
    std::atomic_bool gaveUp = false;
    runInParts(parts, [&](int k) {
        Part& part = found[size_t(k)];
        const size_t from = total * size_t(k) / size_t(parts);
        const size_t to = total * size_t(k + 1) / size_t(parts);
        part.positions.reserve(to - from);
        for (size_t at = from; at < to; ++at) {
            if ((at - from) % 4096 == 4095 && stale->load(std::memory_order_relaxed)) {
                gaveUp = true;
                return;
            }
            const quint32 position = question.candidates ? (*question.candidates)[at] : quint32(at);
            const TranscriptEntry& entry = (*entries)[position];
            if (!search.emptyQuery() && !(question.kept && entry.hasId(*question.kept)) &&
                !forms.contains(entry, search, part.folded))
                continue;
            part.positions.push_back(position);
        }
    });
    if (gaveUp)
        return made;
    size_t matches = 0;
    for (Part& part : found) {
        part.offset = matches;
        matches += part.positions.size();
        selected.folded.insert(part.folded);
    }
    selected.rows.reserve(matches + roomForNewRows);
    selected.rows.resize(matches);
    selected.positions.resize(matches);
    runInParts(parts, [&](int k) {
        const Part& part = found[size_t(k)];
        DayFinder days(zone);
        for (size_t i = 0; i < part.positions.size(); ++i) {
            const quint32 position = part.positions[i];
            const TranscriptEntry& entry = (*entries)[position];
            selected.rows[part.offset + i] = {entry, days.dayOf(entry.createdAt())};
            selected.positions[part.offset + i] = position;
        }
    });
    found.clear();
    const auto laterDayFirst = [](const Row& a, const Row& b) { return a.day > b.day; };
    if (!std::is_sorted(selected.rows.begin(), selected.rows.end(), laterDayFirst)) {
        selected.inStoreOrder = false;
        std::vector<size_t> order(matches);
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return selected.rows[a].day > selected.rows[b].day; });
        std::vector<Row> rows;
        Positions positions;
        rows.reserve(matches + roomForNewRows);
        positions.reserve(matches);
        for (const size_t k : order) {
            rows.push_back(std::move(selected.rows[k]));
            positions.push_back(selected.positions[k]);
        }
        selected.rows = std::move(rows);
        selected.positions = std::move(positions);
    }
    selected.targets.resize(matches);
    for (size_t k = 0; k < matches; ++k) {
        Row& row = selected.rows[k];
        row.first = k == 0 || selected.rows[k - 1].day != row.day;
        row.last = k + 1 == matches || selected.rows[k + 1].day != row.day;
        selected.targets[k] = {&row.entry, row.day, selected.positions[k]};
    }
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
    for (size_t position = 0; position < entries.size(); ++position) {
        const TranscriptEntry& entry = entries[position];
        if (searching() && !(m_kept && entry.hasId(*m_kept)) && !m_folded.contains(entry, m_search))
            continue;
        Day day;
        const ReferenceDate createdAt = entry.createdAt();
        while (shown < m_rows.size() && m_rows[shown].entry.createdAt() > createdAt)
            ++shown;
        if (shown < m_rows.size() && m_rows[shown].entry.id() == entry.id() &&
            m_rows[shown].entry.createdAt() == createdAt)
            day = m_rows[shown].day;
        else
            day = days.dayOf(createdAt);
        wanted.push_back({&entry, day, quint32(position)});
    }
    // Days follow the instants, so this is already in order unless a
    // stored date is out of every calendar.
    const auto laterDayFirst = [](const Target& a, const Target& b) { return a.day > b.day; };
    if (!std::is_sorted(wanted.begin(), wanted.end(), laterDayFirst))
        std::stable_sort(wanted.begin(), wanted.end(), laterDayFirst);
    return wanted;
}

std::optional<std::vector<HistoryFeed::Target>> HistoryFeed::targetsAroundChange()
{
    if (searching())
        return std::nullopt;
    const std::vector<TranscriptEntry>& entries = m_history.entries();
    const size_t rows = m_rows.size();
    const size_t shortest = std::min(rows, entries.size());
    // Rows that hold the store's very entries, from either end.
    size_t head = 0;
    while (head < shortest && m_rows[head].entry.sharesFieldsWith(entries[head]))
        ++head;
    size_t tail = 0;
    while (head + tail < shortest &&
           m_rows[rows - 1 - tail].entry.sharesFieldsWith(entries[entries.size() - 1 - tail]))
        ++tail;
    constexpr size_t fewAtMost = 256;
    const size_t changedEntries = entries.size() - head - tail;
    const size_t changedRows = rows - head - tail;
    if (changedEntries > fewAtMost || changedRows > fewAtMost)
        return std::nullopt;

    std::vector<Target> wanted;
    wanted.reserve(entries.size());
    for (size_t k = 0; k < head; ++k)
        wanted.push_back({&entries[k], m_rows[k].day, quint32(k)});
    DayFinder days(m_zone);
    for (size_t k = head; k < head + changedEntries; ++k)
        wanted.push_back({&entries[k], days.dayOf(entries[k].createdAt()), quint32(k)});
    for (size_t k = 0; k < tail; ++k) {
        const size_t position = head + changedEntries + k;
        wanted.push_back({&entries[position], m_rows[head + changedRows + k].day, quint32(position)});
    }
    const auto laterDayFirst = [](const Target& a, const Target& b) { return a.day > b.day; };
    if (!std::is_sorted(wanted.begin(), wanted.end(), laterDayFirst))
        return std::nullopt;
    return wanted;
}

void HistoryFeed::keepPositions(const std::vector<Target>& wanted)
{
    Positions positions(wanted.size());
    for (size_t k = 0; k < wanted.size(); ++k)
        positions[k] = wanted[k].position;
    m_rowsInStoreOrder = std::is_sorted(positions.begin(), positions.end());
    m_rowPositions = kept(std::move(positions));
    m_rowPositionsKept = m_kept;
}

std::shared_ptr<const HistoryFeed::Positions> HistoryFeed::kept(Positions positions)
{
    for (size_t k = 0; k < positions.size(); ++k) {
        if (positions[k] != k)
            return std::make_shared<const Positions>(std::move(positions));
    }
    return nullptr;
}

std::shared_ptr<const HistoryFeed::Positions>
HistoryFeed::positionsAfter(size_t row, quint32 at, qint64 shift, bool takes, bool drops) const
{
    // Row k holding entry k stays so when the rows after the change move
    // with their entries.
    const size_t moved = m_rows.size() - (drops ? row + 1 : row);
    if (!m_rowPositions && (!takes || at == row) && (moved == 0 || shift == qint64(takes) - qint64(drops)))
        return nullptr;
    Positions firstEntries;
    if (!m_rowPositions) {
        firstEntries.resize(m_rows.size());
        std::iota(firstEntries.begin(), firstEntries.end(), quint32(0));
    }
    const Positions& was = m_rowPositions ? *m_rowPositions : firstEntries;
    // One pass over the old positions: the rows below move with the entries
    // below the change.
    Positions positions(was.size() + (takes ? 1 : 0) - (drops ? 1 : 0));
    auto out = std::copy(was.begin(), was.begin() + qsizetype(row), positions.begin());
    if (takes)
        *out++ = at;
    std::transform(was.begin() + qsizetype(drops ? row + 1 : row), was.end(), out,
                   [shift](quint32 position) { return quint32(qint64(position) + shift); });
    return std::make_shared<const Positions>(std::move(positions));
}

void HistoryFeed::refresh(const HistoryChange& change)
{
    const int before = count();
    if (!applyChange(change)) {
        std::optional<std::vector<Target>> around = targetsAroundChange();
        std::vector<Target> wanted = around ? std::move(*around) : targets();
        apply(wanted);
        keepPositions(wanted);
    }
    if (count() != before)
        emit countChanged();
    // A search under way works on the entries as they were.
    if (m_updating)
        search();
}

bool HistoryFeed::applyChange(const HistoryChange& change)
{
    using Kind = HistoryChange::Kind;
    const std::vector<TranscriptEntry>& entries = m_history.entries();
    if (change.kind == Kind::any || !m_rowsInStoreOrder ||
        (m_rowPositions && m_rowPositions->size() != m_rows.size()))
        return false;
    const bool removed = change.kind == Kind::removed;
    if (!removed && (change.position >= entries.size() || !entries[change.position].hasId(change.id)))
        return false;
    const auto at = quint32(change.position);
    const size_t row = m_rowPositions
                           ? size_t(std::lower_bound(m_rowPositions->begin(), m_rowPositions->end(), at) -
                                    m_rowPositions->begin())
                           : std::min(size_t(at), m_rows.size());
    const bool shown = change.kind != Kind::added && row < m_rows.size() &&
                       (m_rowPositions ? (*m_rowPositions)[row] : row) == at;
    if (shown && !m_rows[row].entry.hasId(change.id))
        return false;

    bool wanted = false;
    Day day;
    if (!removed) {
        const TranscriptEntry& entry = entries[at];
        wanted = !searching() || (m_kept && entry.hasId(*m_kept)) || m_folded.contains(entry, m_search);
        day = DayFinder(m_zone).dayOf(entry.createdAt());
        // The row must keep the days in order, and its own day.
        const size_t next = shown ? row + 1 : row;
        if (wanted && ((row > 0 && day > m_rows[row - 1].day) ||
                       (next < m_rows.size() && m_rows[next].day > day) || (shown && day != m_rows[row].day)))
            return false;
    }

    const qint64 shift = change.kind == Kind::added ? 1 : removed ? -1 : 0;
    const bool drops = shown && !wanted;
    const bool takes = !shown && wanted;
    std::shared_ptr<const Positions> positions = positionsAfter(row, at, shift, takes, drops);
    if (shown && wanted) {
        Row& changed = m_rows[row];
        if (!sameShown(changed.entry, entries[at])) {
            changed.entry = entries[at];
            emit dataChanged(index(int(row)), index(int(row)));
        }
    } else if (shown) {
        beginRemoveRows({}, int(row), int(row));
        m_rows.erase(m_rows.begin() + qsizetype(row));
        endRemoveRows();
        if (row > 0)
            updateDayEdges(row - 1);
        if (row < m_rows.size())
            updateDayEdges(row);
        emit idsChanged();
    } else if (wanted) {
        beginInsertRows({}, int(row), int(row));
        Row& inserted = *m_rows.insert(m_rows.begin() + qsizetype(row), Row{entries[at], day});
        inserted.first = row == 0 || m_rows[row - 1].day != day;
        inserted.last = row + 1 == m_rows.size() || m_rows[row + 1].day != day;
        endInsertRows();
        if (row > 0)
            updateDayEdges(row - 1);
        if (row + 1 < m_rows.size())
            updateDayEdges(row + 1);
        emit idsChanged();
    }
    m_rowPositions = std::move(positions);
    return true;
}

void HistoryFeed::updateDayEdges(size_t row)
{
    Row& shown = m_rows[row];
    const bool first = row == 0 || m_rows[row - 1].day != shown.day;
    const bool last = row + 1 == m_rows.size() || m_rows[row + 1].day != shown.day;
    if (first == shown.first && last == shown.last)
        return;
    shown.first = first;
    shown.last = last;
    // Only these roles: the row's delegate reads nothing else again.
    emit dataChanged(index(int(row)), index(int(row)), {FirstOfDayRole, LastOfDayRole});
}

bool HistoryFeed::sameShown(const TranscriptEntry& a, const TranscriptEntry& b)
{
    return a.sharesFieldsWith(b) ||
           (a.createdAt() == b.createdAt() && a.textView() == b.textView() && a.duration() == b.duration() &&
            a.sameOriginalText(b) && a.formattingNoteView() == b.formattingNoteView());
}

void HistoryFeed::apply(std::vector<Target>& wanted, Selection* selected)
{
    bool idsMoved = false;
    // A change as large as a new search is shown as a new list (apart from
    // the kept row): row by row it would cost a move of the whole list per
    // row.
    size_t head = 0;
    while (head < wanted.size() && head < m_rows.size() && sameEntry(m_rows[head].entry, *wanted[head].entry))
        ++head;
    size_t tail = 0;
    while (head + tail < wanted.size() && head + tail < m_rows.size() &&
           sameEntry(m_rows[m_rows.size() - 1 - tail].entry, *wanted[wanted.size() - 1 - tail].entry))
        ++tail;
    const size_t changed = std::max(wanted.size(), m_rows.size()) - head - tail;
    if (changed > 256) {
        replaceAround(wanted, selected);
        return;
    }
    // Only the rows and targets between the ends that match can differ.
    const size_t wantedTailFrom = wanted.size() - tail;
    QSet<QUuid> middleRows;
    QSet<QUuid> middleWanted;
    for (size_t k = head; k < m_rows.size() - tail; ++k)
        middleRows.insert(m_rows[k].entry.id());
    for (size_t k = head; k < wantedTailFrom; ++k)
        middleWanted.insert(wanted[k].entry->id());
    const auto isRow = [&](size_t k) {
        return k >= wantedTailFrom || middleRows.contains(wanted[k].entry->id());
    };

    // Walk both lists, removing rows no longer wanted and inserting the new
    // ones; a row wanted elsewhere is moved by removing and inserting it.
    size_t i = head;
    while (i < wanted.size()) {
        const Target& target = wanted[i];
        if (i < m_rows.size() && sameEntry(m_rows[i].entry, *target.entry)) {
            ++i;
            continue;
        }
        if (!isRow(i)) {
            size_t run = 1;
            while (i + run < wanted.size() && !isRow(i + run))
                ++run;
            insertRows(int(i), wanted, i, run);
            i += run;
            idsMoved = true;
            continue;
        }
        // The wanted entry is further down: the row here goes, or moves.
        size_t run = 0;
        while (i + run < m_rows.size() && m_rows[i + run].entry.id() != target.entry->id() &&
               !middleWanted.contains(m_rows[i + run].entry.id()))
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
        replaceInPlace(wanted, selected);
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

void HistoryFeed::replaceInPlace(const std::vector<Target>& wanted, Selection* selected)
{
    // Rows stay where both lists have one and change their contents; the
    // view rebinds the delegates it shows instead of making new ones, as a
    // reset would. Only the difference in length comes or goes, at the end.
    std::vector<Row> rows;
    if (selected) {
        // The worker's rows are swapped in; the old ones leave with it.
        rows = std::move(selected->rows);
    } else {
        rows.reserve(wanted.size() + roomForNewRows);
        for (size_t k = 0; k < wanted.size(); ++k)
            rows.push_back(rowFor(wanted, k));
    }
    const int before = count();
    const int after = int(rows.size());
    // Rows of a short list may still be fading out of a change made row by
    // row; only a reset makes the list let go of them at once.
    constexpr int shortListBelow = 64;
    if (before < shortListBelow) {
        beginResetModel();
        std::swap(m_rows, rows);
        endResetModel();
        if (selected)
            selected->rows = std::move(rows);
        emit idsChanged();
        return;
    }
    const auto swapIn = [&] {
        std::swap(m_rows, rows);
        if (selected)
            selected->rows = std::move(rows);
    };
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        swapIn();
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        swapIn();
        endInsertRows();
    } else {
        swapIn();
    }
    if (std::min(before, after) > 0)
        emit dataChanged(index(0), index(std::min(before, after) - 1));
    emit idsChanged();
    emit replaced();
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
    for (size_t k = from; k < from + count; ++k)
        rows.push_back(rowFor(wanted, k));
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    endInsertRows();
}

void HistoryFeed::removeRows(int at, int count)
{
    beginRemoveRows({}, at, at + count - 1);
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
    endRemoveRows();
}

} // namespace olvarin
