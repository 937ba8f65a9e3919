#pragma once

#include "core/Settings.h"
#include "platform/appicon/RunningAppIcon.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

namespace olvarin {

// The user's choice among the application icons shipped with Olvarin, stored
// under "dockIcon" as its raw value.
namespace dockIcon {
Q_NAMESPACE

enum class DockIcon { voiceFeather, burmese, english, tazaungdaing };
Q_ENUM_NS(DockIcon)

inline constexpr std::array<DockIcon, 4> allCases{DockIcon::voiceFeather, DockIcon::burmese,
                                                  DockIcon::english, DockIcon::tazaungdaing};

QString rawValue(DockIcon icon);
std::optional<DockIcon> fromRawValue(const QString& raw);
extern const QString settingsKey;
// The stored choice; voiceFeather when the key is absent or holds anything
// else.
DockIcon saved(const Settings& settings);
void save(Settings& settings, DockIcon icon);

// The image's resource name and extension, and where it is: the largest of
// the shipped sizes, which the window manager and the picker scale down.
inline constexpr int imageSize = 512;
QString resourceName(DockIcon icon);
QString resourceExtension();
QString resourcePath(DockIcon icon);
// nullopt when the resource is missing or cannot be read.
std::optional<QImage> image(DockIcon icon);

} // namespace dockIcon

using dockIcon::DockIcon;

// Shows the saved icon as the application's icon, now and at every change
// of "dockIcon". A choice without a readable image leaves the icon as it is.
class DockIconApplier : public QObject {
    Q_OBJECT
public:
    DockIconApplier(Settings& settings, RunningAppIcon& appIcon, QObject* parent = nullptr);

    // Starts reading the saved icon's image on the thread pool, for the
    // applySaved that follows.
    void readSavedAhead();
    // Shows the saved icon: the image read ahead when the choice is still
    // the one it was read for, else an image read now.
    void applySaved();

private:
    struct ReadAhead {
        DockIcon icon;
        QFuture<std::optional<QImage>> image;
    };

    Settings& m_settings;
    RunningAppIcon& m_appIcon;
    std::optional<ReadAhead> m_readAhead;
};

} // namespace olvarin
