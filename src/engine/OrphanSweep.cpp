/*
 * Finds leftover servers through their marker files: a name yields a process id, and the probe
 * tells what that process runs and who its parent is. The executable is compared before any signal
 * is sent, because the system reuses process ids.
 */
#include "engine/OrphanSweep.h"

#include "engine/EngineFiles.h"
#include "engine/EngineLogging.h"
#include "engine/RuntimeFolder.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace olvarin {

namespace {

std::optional<qint32> markerProcessId(const QString& name)
{
    const QString prefix = engineFiles::markerPrefix();
    const QString suffix = engineFiles::markerSuffix();
    // The length test keeps prefix and suffix from sharing characters in a short name, which would
    // make the middle part's length negative.
    if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() < prefix.size() + suffix.size())
        return std::nullopt;
    const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong pid = digits.toLongLong(&ok);
    // Zero and negative ids address process groups when signalled. Without the upper bound,
    // 4294967297 would be narrowed to 1.
    if (!ok || pid <= 0 || pid > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(pid);
}

QString resolved(const QString& path)
{
    // A path that does not exist has no canonical form and is compared as it stands.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

void stopOrphanedServer(const QString& runtimeRoot, const QString& temporaryFolder,
                        platform::ProcessProbe& processes)
{
    const QString reference = resolved(runtimeFolder::serverPath(runtimeRoot));
    const QDir folder(temporaryFolder);
    const QStringList names =
        folder.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!name.startsWith(engineFiles::markerPrefix()) || !name.endsWith(engineFiles::markerSuffix()))
            continue;
        const auto pid = markerProcessId(name);
        if (!pid)
            continue;
        const QString marker = folder.filePath(name);
        const auto executable = processes.executablePath(*pid);
        // Both sides are resolved, so a server reached through a symbolic link still matches.
        if (!executable || resolved(*executable) != reference) {
            engineFiles::removeFile(marker);
            continue;
        }
        // With any other parent the marker stays, so a later sweep can look at this server again.
        if (processes.parentProcessId(*pid) == 1) {
            qCInfo(lcEngine) << "Stopping an orphaned speech server" << *pid;
            processes.terminate(*pid);
            engineFiles::removeFile(marker);
        }
    }
}

} // namespace olvarin
