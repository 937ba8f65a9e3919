#pragma once

#include "voicetests/TestRecordings.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace olvarin {

// The store's takes as a list keyed by take id, newest first. A change of the
// store inserts and removes only the rows of takes that came and went, so the
// rows of the other takes (their open editors, their questions) stay.
class TakeListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(olvarin::TestRecordings* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { TakeIdRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    TestRecordings* store() const { return m_store; }
    void setStore(TestRecordings* store);
    int count() const { return int(m_ids.size()); }
    const QStringList& ids() const { return m_ids; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void countChanged();

private:
    void follow();

    QPointer<TestRecordings> m_store;
    QStringList m_ids;
    QMetaObject::Connection m_connection;
};

} // namespace olvarin
