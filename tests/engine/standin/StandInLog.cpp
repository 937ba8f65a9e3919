/*
 * Reads the server's recorded events and request bodies back from its folder, opening the files
 * anew on each call so that later events are seen.
 */
#include "StandInLog.h"

#include <QFile>
#include <QJsonDocument>

namespace olvarin::test {

QList<QJsonObject> StandInLog::events(const QString& kind) const
{
    QFile file(m_folder + QStringLiteral("/standin-events.jsonl"));
    QList<QJsonObject> result;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The empty piece after the last newline, or a line that is not valid JSON, becomes an
        // empty object and is skipped.
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (!event.isEmpty() && (kind.isEmpty() || event.value(QStringLiteral("event")).toString() == kind))
            result.append(event);
    }
    return result;
}

QList<QJsonObject> StandInLog::requests(const QString& path) const
{
    QList<QJsonObject> result;
    for (const QJsonObject& event : events(QStringLiteral("request"))) {
        if (event.value(QStringLiteral("path")).toString() == path)
            result.append(event);
    }
    return result;
}

QByteArray StandInLog::body(const QJsonObject& request) const
{
    // Without a "bodyFile" this names the folder itself, which cannot be opened, so the result is
    // empty.
    QFile file(m_folder + QLatin1Char('/') + request.value(QStringLiteral("bodyFile")).toString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace olvarin::test
