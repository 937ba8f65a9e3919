/*
 * Keeps the store's take ids in m_ids and serves them to a view under a single role. A new store
 * and the store's recordingsChanged both lead to follow(), which turns the difference between old
 * and new ids into row signals.
 */
#include "TakeListModel.h"

namespace olvarin {

void TakeListModel::setStore(TestRecordings* store)
{
    if (m_store == store)
        return;
    disconnect(m_connection);
    m_store = store;
    if (m_store)
        m_connection = connect(m_store, &TestRecordings::recordingsChanged, this, &TakeListModel::follow);
    emit storeChanged();
    follow();
}

void TakeListModel::follow()
{
    QStringList now;
    if (m_store) {
        for (const TestRecording& take : m_store->recordings())
            now << take.idText();
    }
    if (now == m_ids)
        return;
    const int before = count();
    // Runs from the bottom up, so a removal does not shift the rows still to be checked.
    for (int row = count() - 1; row >= 0; --row) {
        if (!now.contains(m_ids[row])) {
            beginRemoveRows({}, row, row);
            m_ids.removeAt(row);
            endRemoveRows();
        }
    }
    // With C, B, A held and D, C, A wanted, the loop above dropped B; here D goes in at row 0 and
    // C and A already match.
    for (int row = 0; row < now.size(); ++row) {
        if (row < count() && m_ids[row] == now[row])
            continue;
        if (m_ids.contains(now[row])) {
            // The remaining takes changed their order: start over.
            beginResetModel();
            m_ids = now;
            endResetModel();
            break;
        }
        beginInsertRows({}, row, row);
        m_ids.insert(row, now[row]);
        endInsertRows();
    }
    if (count() != before)
        emit countChanged();
}

int TakeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TakeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count() || role != TakeIdRole)
        return {};
    return m_ids[index.row()];
}

QHash<int, QByteArray> TakeListModel::roleNames() const
{
    return {{TakeIdRole, "takeId"}};
}

} // namespace olvarin
