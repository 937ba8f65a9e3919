#pragma once

#include "SystemPrefs.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>
#include <optional>

namespace olvarin {

// What the desktop's settings say about colour scheme, motion and contrast,
// fed one portal setting at a time. Unknown or missing values read as a light
// scheme with normal motion and contrast and overlay scroll bars.
class PortalSettingsState {
public:
    // Takes in one (namespace, key, value) triple; false when it is not one
    // of the settings followed here or its value has the wrong type.
    bool apply(const QString& group, const QString& key, const QVariant& value);

    bool dark() const;
    bool reduceMotion() const;
    bool increaseContrast() const;
    bool legacyScrollBars() const;

    // The (namespace, key) pairs worth reading at start.
    static QList<std::pair<QString, QString>> followedSettings();

private:
    std::optional<uint> m_colorScheme;
    std::optional<uint> m_contrast;
    std::optional<bool> m_gnomeHighContrast;
    std::optional<bool> m_gnomeAnimations;
    std::optional<bool> m_gnomeOverlayScrolling;
    std::optional<double> m_kdeAnimationFactor;
};

// Reads the freedesktop settings portal (org.freedesktop.portal.Settings) and
// follows its SettingChanged signal. Without a portal everything keeps the
// defaults: light, normal motion, normal contrast.
class PortalSystemPrefs final : public SystemPrefs {
    Q_OBJECT
public:
    explicit PortalSystemPrefs(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

private slots:
    void onSettingChanged(const QDBusMessage& message);

private:
    void read(const QString& group, const QString& key, bool useOldMethod);
    void take(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
    PortalSettingsState m_state;
};

} // namespace olvarin
