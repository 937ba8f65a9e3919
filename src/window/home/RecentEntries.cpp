/*
 * Mirrors the front of the history's entries, up to the limit, as list rows with a short label for
 * each creation time. A new history, a new limit or the history's entriesChanged leads to
 * update(), which edits the rows with insert, move and remove signals instead of resetting the
 * model. A change of day or locale goes to rewriteTimes(), which touches the labels alone. Both
 * write labels through m_formats, so writeWith() has to run before a history is set.
 */
#include "RecentEntries.h"

#include "core/Localization.h"
#include "pageshared/ViewServices.h"

#include <algorithm>

namespace olvarin::window::home {

QString recentWhen(const QDateTime& createdAt, const pages::InterfaceFormats& formats)
{
    const QString time = formats.clockTime(createdAt);
    if (formats.isToday(createdAt))
        return time;
    const QString separator = QStringLiteral(" \u00b7 ");
    if (formats.isYesterday(createdAt))
        return tr(QStringLiteral("Yesterday")) + separator + time;
    return formats.skeleton(createdAt, QStringLiteral("MMMd")) + separator + time;
}

RecentEntries::RecentEntries(QObject* parent) : QAbstractListModel(parent) {}

RecentEntries::RecentEntries(const pages::InterfaceFormats& formats, QObject* parent)
    : QAbstractListModel(parent)
{
    writeWith(formats);
}

void RecentEntries::classBegin()
{
    // QML calls classBegin() before it assigns the properties, so the formats are in place when
    // setHistory() first runs update().
    writeWith(requiredService(ViewServices::of(this).formats, "the interface formats"));
}

void RecentEntries::writeWith(const pages::InterfaceFormats& formats)
{
    // Just the address is kept, so the formats must outlive this model's use of them.
    m_formats = &formats;
    connect(&formats, &pages::InterfaceFormats::localeChanged, this, &RecentEntries::rewriteTimes);
    connect(&formats, &pages::InterfaceFormats::dayChanged, this, &RecentEntries::rewriteTimes);
}

void RecentEntries::setHistory(TranscriptHistory* history)
{
    if (history == m_history)
        return;
    // The old history is cut off first; otherwise its entriesChanged would still run update()
    // here.
    if (m_history)
        disconnect(m_history, nullptr, this, nullptr);
    m_history = history;
    if (m_history)
        connect(m_history, &TranscriptHistory::entriesChanged, this, &RecentEntries::update);
    emit historyChanged();
    update();
}

void RecentEntries::setLimit(int limit)
{
    if (limit == m_limit)
        return;
    m_limit = limit;
    emit limitChanged();
    update();
}

int RecentEntries::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecentEntries::data(const QModelIndex& index, int role) const
{
    // Rejects an index that is out of range or has a parent, so the lookup below stays within
    // m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[size_t(index.row())];
    switch (role) {
    case IdRole:
        return row.id.toString(QUuid::WithoutBraces);
    case TextRole:
        return row.text;
    case WhenRole:
        return row.when;
    case FirstRole:
        return index.row() == 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> RecentEntries::roleNames() const
{
    return {{IdRole, "entryId"}, {TextRole, "text"}, {WhenRole, "when"}, {FirstRole, "first"}};
}

void RecentEntries::update()
{
    std::vector<Row> wanted;
    if (m_history) {
        const std::vector<TranscriptEntry>& entries = m_history->entries();
        // A negative limit counts as 0 before the cast to size_t, which would otherwise turn it
        // into a huge number and show every entry.
        const size_t shown = std::min(entries.size(), size_t(std::max(m_limit, 0)));
        for (size_t i = 0; i < shown; ++i) {
            const QDateTime createdAt = entries[i].createdAt().toDateTime();
            wanted.push_back(
                {entries[i].id(), entries[i].text(), createdAt, recentWhen(createdAt, *m_formats)});
        }
    }
    const int before = rowCount();
    const auto wantedAt = [&wanted](const QUuid& id) {
        return std::find_if(wanted.begin(), wanted.end(), [&id](const Row& row) { return row.id == id; });
    };
    // Rows that go, from the bottom up.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (wantedAt(m_rows[size_t(i)].id) == wanted.end()) {
            beginRemoveRows({}, i, i);
            // The erase shifts just the rows below i, which this loop has already visited.
            m_rows.erase(m_rows.begin() + i);
            endRemoveRows();
        }
    }
    // Then each wanted row in its place: kept, moved up or new.
    for (int i = 0; i < int(wanted.size()); ++i) {
        Row& target = wanted[size_t(i)];
        // Rows before i are already in place, so the search starts at i. With rows A, B, C and
        // wanted N, A, B, row C has gone by now, N goes in at 0, and A and B are then found at 1
        // and 2 without a move.
        const auto found =
            std::find_if(m_rows.begin() + std::min<qsizetype>(i, qsizetype(m_rows.size())), m_rows.end(),
                         [&target](const Row& row) { return row.id == target.id; });
        const int at = int(found - m_rows.begin());
        if (found == m_rows.end()) {
            beginInsertRows({}, i, i);
            m_rows.insert(m_rows.begin() + i, target);
            endInsertRows();
            continue;
        }
        if (at != i) {
            // The search started at i, so at is greater than i here and the row moves up;
            // beginMoveRows() can therefore take i itself as the destination.
            beginMoveRows({}, at, at, {}, i);
            Row moved = std::move(m_rows[size_t(at)]);
            m_rows.erase(m_rows.begin() + at);
            m_rows.insert(m_rows.begin() + i, std::move(moved));
            endMoveRows();
        }
        Row& row = m_rows[size_t(i)];
        if (row.text != target.text || row.when != target.when || row.createdAt != target.createdAt) {
            row = target;
            emit dataChanged(index(i), index(i));
        }
    }
    // Whether a row is the first may have changed anywhere at the top.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(std::min(1, rowCount() - 1)), {FirstRole});
    if (rowCount() != before)
        emit countChanged();
}

void RecentEntries::rewriteTimes()
{
    for (int i = 0; i < rowCount(); ++i) {
        Row& row = m_rows[size_t(i)];
        // The row keeps createdAt so that its label can be written again without asking the
        // history.
        const QString when = recentWhen(row.createdAt, *m_formats);
        if (when != row.when) {
            row.when = when;
            emit dataChanged(index(i), index(i), {WhenRole});
        }
    }
}

} // namespace olvarin::window::home
