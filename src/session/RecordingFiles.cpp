/*
 * Builds unique file names for recordings and warm-ups, and removes leftovers that carry exactly
 * such a name.
 */
#include "session/RecordingFiles.h"

#include "core/Uuid.h"

#include <QDir>
#include <QFile>

namespace olvarin::recordingFiles {

namespace {
const QString prefix = QStringLiteral("olvarin-");
const QString warmUpPrefix = QStringLiteral("olvarin-warmup-");
const QString suffix = QStringLiteral(".wav");

bool isRecordingName(const QString& name)
{
    if (!name.endsWith(suffix))
        return false;
    // The warm-up prefix begins with the ordinary one, so it is tested first; otherwise "warmup-"
    // would stay in front of the UUID and the name would be refused.
    const QString head = name.startsWith(warmUpPrefix) ? warmUpPrefix : prefix;
    if (!name.startsWith(head))
        return false;
    return parseUuid(name.mid(head.size(), name.size() - head.size() - suffix.size())).has_value();
}
} // namespace

QString newRecordingPath(const QString& temporaryFolder)
{
    return temporaryFolder + QLatin1Char('/') + prefix + uuidText(newUuid()) + suffix;
}

QString newWarmUpPath(const QString& temporaryFolder)
{
    return temporaryFolder + QLatin1Char('/') + warmUpPrefix + uuidText(newUuid()) + suffix;
}

void sweepLeftovers(const QString& temporaryFolder)
{
    const QDir folder(temporaryFolder);
    // The pattern also matches a name like "olvarin-notes.wav"; the UUID check below spares it.
    const QStringList names =
        folder.entryList({prefix + QLatin1Char('*') + suffix}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        if (isRecordingName(name))
            QFile::remove(folder.filePath(name));
    }
}

} // namespace olvarin::recordingFiles
