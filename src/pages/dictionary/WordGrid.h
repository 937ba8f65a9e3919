#pragma once

#include "stores/DictionaryWord.h"

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace olvarin::pages {

// The word cards of the Dictionary page in rows: as many columns of at
// least 230 points, 10 apart, as the width holds. A change of the words or
// of the width updates only the rows that changed, so a scrolled list stays
// where it is.
class WordGrid : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Dictionary page.")
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY columnsChanged)
    Q_PROPERTY(int columns READ columns NOTIFY columnsChanged)
public:
    enum Role { cardsRole = Qt::UserRole + 1 };

    static constexpr double minimumColumnWidth = 230;
    static constexpr double columnSpacing = 10;
    static int columnsFor(double width);

    using QAbstractListModel::QAbstractListModel;

    qreal width() const { return m_width; }
    void setWidth(qreal width);
    int columns() const { return m_columns; }
    void setWords(std::vector<DictionaryWord> words);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void columnsChanged();

private:
    using Rows = std::vector<std::vector<DictionaryWord>>;
    Rows rowsOf(const std::vector<DictionaryWord>& words) const;
    void update(Rows rows);

    qreal m_width = 0;
    int m_columns = 1;
    std::vector<DictionaryWord> m_words;
    Rows m_rows;
};

} // namespace olvarin::pages
