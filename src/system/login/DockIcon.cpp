/*
 * Maps each icon choice to its stored text and its image resource, and shows the saved one as the
 * application's icon. The applier reacts to changes of the setting, so saving a choice is enough
 * to show it once the settings report the change. readSavedAhead can load the picture on another
 * thread beforehand; the next applySaved uses that up.
 */
#include "DockIcon.h"

#include <QFile>
#include <QtConcurrent>
#include <utility>

namespace olvarin {

namespace dockIcon {

const QString settingsKey = QStringLiteral("dockIcon");

// These texts are what the settings hold: after renaming one, saved would no longer recognise an
// old choice and would fall back to voiceFeather.
QString rawValue(DockIcon icon)
{
    switch (icon) {
    case DockIcon::voiceFeather:
        return QStringLiteral("voiceFeather");
    case DockIcon::burmese:
        return QStringLiteral("burmese");
    case DockIcon::english:
        return QStringLiteral("english");
    case DockIcon::tazaungdaing:
        return QStringLiteral("tazaungdaing");
    }
    return {};
}

// Searches through rawValue, so the two directions cannot disagree. The comparison is
// case-sensitive: "English" gives nullopt.
std::optional<DockIcon> fromRawValue(const QString& raw)
{
    for (const DockIcon icon : allCases) {
        if (rawValue(icon) == raw)
            return icon;
    }
    return std::nullopt;
}

DockIcon saved(const Settings& settings)
{
    const auto raw = settings.string(settingsKey);
    return raw ? fromRawValue(*raw).value_or(DockIcon::voiceFeather) : DockIcon::voiceFeather;
}

void save(Settings& settings, DockIcon icon)
{
    settings.setValue(settingsKey, rawValue(icon));
}

QString resourceName(DockIcon icon)
{
    switch (icon) {
    case DockIcon::voiceFeather:
        return QStringLiteral("OlvarinVoiceFeather");
    case DockIcon::burmese:
        return QStringLiteral("OlvarinBurmese");
    case DockIcon::english:
        return QStringLiteral("OlvarinEnglish");
    case DockIcon::tazaungdaing:
        return QStringLiteral("OlvarinTazaungdaing");
    }
    return {};
}

QString resourceExtension()
{
    return QStringLiteral("png");
}

// For english this gives ":/appicons/OlvarinEnglish-512.png".
QString resourcePath(DockIcon icon)
{
    return QStringLiteral(":/appicons/%1-%2.%3")
        .arg(resourceName(icon))
        .arg(imageSize)
        .arg(resourceExtension());
}

std::optional<QImage> image(DockIcon icon)
{
    const QString path = resourcePath(icon);
    if (!QFile::exists(path))
        return std::nullopt;
    QImage loaded(path);
    if (loaded.isNull())
        return std::nullopt;
    return loaded;
}

} // namespace dockIcon

DockIconApplier::DockIconApplier(Settings& settings, RunningAppIcon& appIcon, QObject* parent)
    : QObject(parent), m_settings(settings), m_appIcon(appIcon)
{
    // Only later changes arrive here; the first icon needs a call to applySaved.
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString& key) {
        if (key == dockIcon::settingsKey)
            applySaved();
    });
}

void DockIconApplier::readSavedAhead()
{
    const DockIcon icon = dockIcon::saved(m_settings);
    // The task captures just the icon, by value, so the pool thread touches neither the settings
    // nor this object.
    m_readAhead = ReadAhead{icon, QtConcurrent::run([icon] { return dockIcon::image(icon); })};
}

void DockIconApplier::applySaved()
{
    const DockIcon icon = dockIcon::saved(m_settings);
    // Taken out whether it fits or not, so a read-ahead image serves one call at most.
    const std::optional<ReadAhead> readAhead = std::exchange(m_readAhead, std::nullopt);
    // If burmese was read ahead but english is saved by now, english is read here. When the choice
    // matches, result() blocks until the read is done.
    const std::optional<QImage> picture =
        readAhead && readAhead->icon == icon ? readAhead->image.result() : dockIcon::image(icon);
    if (picture)
        m_appIcon.setImage(*picture);
}

} // namespace olvarin
