#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace olvarin::test {

// What the stand-in speech server records in its folder: every event as a
// line of JSON in "standin-events.jsonl", and each request's body in a file
// of its own.
class StandInLog {
public:
    explicit StandInLog(QString serverFolder) : m_folder(std::move(serverFolder)) {}

    // Every event, or those of one kind ("request", "start", ...).
    QList<QJsonObject> events(const QString& kind = {}) const;
    QList<QJsonObject> requests(const QString& path) const;
    QByteArray body(const QJsonObject& request) const;

private:
    QString m_folder;
};

} // namespace olvarin::test
