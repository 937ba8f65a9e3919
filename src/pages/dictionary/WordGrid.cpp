/*
 * The words are kept flat beside the rows cut from them, so a new column count can regroup them
 * without asking the page again. New words and a changed column count both go through rowsOf() and
 * then update(), which compares old and new rows by position and tells the view only of those that
 * differ.
 */
#include "WordGrid.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace olvarin::pages {

namespace {

QVariantMap card(const DictionaryWord& entry)
{
    return {
        {QStringLiteral("id"), entry.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("word"), entry.word},
        {QStringLiteral("heardAs"), entry.heardAs},
        {QStringLiteral("autoAdded"), entry.autoAdded},
    };
}

} // namespace

int WordGrid::columnsFor(double width)
{
    // Each column takes its width plus one gap, but the last needs no gap, hence the gap added to
    // the width: 470 gives 480 / 240 = 2 columns, 469 gives 1. Narrower widths still give 1.
    return std::max(1, int(std::floor((width + columnSpacing) / (minimumColumnWidth + columnSpacing))));
}

void WordGrid::setWidth(qreal width)
{
    if (qFuzzyCompare(m_width, width))
        return;
    m_width = width;
    const int columns = columnsFor(width);
    if (columns != m_columns) {
        m_columns = columns;
        update(rowsOf(m_words));
    }
    // Also the notify signal of width, so it is emitted even when the column count stays the same.
    emit columnsChanged();
}

void WordGrid::setWords(std::vector<DictionaryWord> words)
{
    m_words = std::move(words);
    update(rowsOf(m_words));
}

WordGrid::Rows WordGrid::rowsOf(const std::vector<DictionaryWord>& words) const
{
    Rows rows;
    // m_columns is never below 1, so the loop always advances; 7 words in 3 columns give rows of
    // 3, 3 and 1.
    for (size_t i = 0; i < words.size(); i += size_t(m_columns))
        rows.emplace_back(words.begin() + qsizetype(i),
                          words.begin() + qsizetype(std::min(words.size(), i + size_t(m_columns))));
    return rows;
}

void WordGrid::update(Rows rows)
{
    const int before = int(m_rows.size());
    const int after = int(rows.size());
    const int kept = std::min(before, after);
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_rows.resize(size_t(after));
        endRemoveRows();
    }
    for (int row = 0; row < kept; ++row) {
        if (m_rows[size_t(row)] == rows[size_t(row)])
            continue;
        m_rows[size_t(row)] = rows[size_t(row)];
        emit dataChanged(index(row), index(row), {cardsRole});
    }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_rows.insert(m_rows.end(), rows.begin() + before, rows.end());
        endInsertRows();
    }
}

int WordGrid::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WordGrid::data(const QModelIndex& index, int role) const
{
    if (role != cardsRole || !index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    QVariantList cards;
    for (const DictionaryWord& entry : m_rows[size_t(index.row())])
        cards.append(card(entry));
    return cards;
}

QHash<int, QByteArray> WordGrid::roleNames() const
{
    return {{cardsRole, "cards"}};
}

} // namespace olvarin::pages
