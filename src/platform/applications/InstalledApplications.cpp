/*
 * Looks an application up by reading its desktop entry from an ordered list of folders. find()
 * stops at the first folder that has the file and lets readEntry() pick out the few keys that
 * decide whether the entry counts.
 */
#include "InstalledApplications.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace olvarin {

namespace {

// The members of the [Desktop Entry] group that decide whether it counts.
struct EntryKeys {
    QString type;
    QString icon;
    bool hidden = false;
};

// Empty only when the file can't be opened; missing keys keep their defaults, which find() then
// judges.
std::optional<EntryKeys> readEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    EntryKeys keys;
    bool inEntryGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as those for actions, can have an Icon key of their own, which
            // must not replace the entry's.
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntryGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips blank lines and lines without a key. Translated keys such as "Icon[de]" pass but
        // match none of the names below.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Type"))
            keys.type = value;
        else if (key == QLatin1String("Icon"))
            keys.icon = value;
        else if (key == QLatin1String("Hidden"))
            keys.hidden = value == QLatin1String("true");
    }
    return keys;
}

} // namespace

XdgInstalledApplications::XdgInstalledApplications()
    : m_folders(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
{
    for (const QString& flatpak :
         {QDir::homePath() + QStringLiteral("/.local/share/flatpak/exports/share/applications"),
          QStringLiteral("/var/lib/flatpak/exports/share/applications")}) {
        // The session's standard folders may already list the flatpak exports; appended ones come
        // last and so have the lowest priority.
        if (!m_folders.contains(flatpak))
            m_folders.append(flatpak);
    }
}

std::optional<InstalledApplication> XdgInstalledApplications::find(const QString& id) const
{
    // The first folder that holds the entry decides, as the desktop does.
    for (const QString& folder : m_folders) {
        const QString path = folder + QLatin1Char('/') + id + QStringLiteral(".desktop");
        if (!QFile::exists(path))
            continue;
        const auto keys = readEntry(path);
        // Returns rather than trying the next folder, so a user's entry with Hidden=true masks the
        // system's entry of the same id.
        if (!keys || keys->hidden || keys->type != QLatin1String("Application") || keys->icon.isEmpty())
            return std::nullopt;
        return InstalledApplication{id, keys->icon};
    }
    return std::nullopt;
}

} // namespace olvarin
