#pragma once

#include "pageshared/InterfaceFormats.h"
#include "stores/TranscriptHistory.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace olvarin::window::home {

// The compact time of a transcript: its clock time when it was made today,
// "Yesterday · " and the time for yesterday, otherwise the abbreviated month
// and day (never the year), " · " and the time.
QString recentWhen(const QDateTime& createdAt, const pages::InterfaceFormats& formats);

// The newest transcripts of the history for the Home recent card, at most
// `limit` of them, with their compact times. Rows keep their place (and the
// view's row state) by the entry's id while the list shifts; the times are
// written again when the day or the language changes.
class RecentEntries : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(olvarin::TranscriptHistory* history READ history WRITE setHistory NOTIFY historyChanged)
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, TextRole, WhenRole, FirstRole };

    // Made in QML: writes with the formats handed to the engine.
    explicit RecentEntries(QObject* parent = nullptr);
    RecentEntries(const pages::InterfaceFormats& formats, QObject* parent = nullptr);

    TranscriptHistory* history() const { return m_history; }
    void setHistory(TranscriptHistory* history);
    int limit() const { return m_limit; }
    void setLimit(int limit);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override;
    void componentComplete() override {}

signals:
    void historyChanged();
    void limitChanged();
    void countChanged();

private:
    struct Row {
        QUuid id;
        QString text;
        QDateTime createdAt;
        QString when;
    };
    void update();
    void rewriteTimes();

    void writeWith(const pages::InterfaceFormats& formats);

    const pages::InterfaceFormats* m_formats = nullptr;
    QPointer<TranscriptHistory> m_history;
    int m_limit = 3;
    std::vector<Row> m_rows;
};

} // namespace olvarin::window::home
