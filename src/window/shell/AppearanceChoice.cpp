/*
 * Keeps a copy of the stored appearance in m_value and tells QML when it changes. follow() reads
 * the settings once and then again whenever their appearance key changes, while store() writes the
 * other way. Both paths compare with m_value first, so valueChanged goes out for real changes
 * alone.
 */
#include "AppearanceChoice.h"

#include "core/SettingValues.h"
#include "core/Settings.h"
#include "pageshared/ViewServices.h"

namespace olvarin::window {

AppearanceChoice::AppearanceChoice(QObject* parent) : QObject(parent) {}

AppearanceChoice::AppearanceChoice(Settings* settings, QObject* parent) : QObject(parent)
{
    follow(settings);
}

void AppearanceChoice::classBegin()
{
    follow(&requiredService(ViewServices::of(this).settings, "the settings"));
}

void AppearanceChoice::follow(Settings* settings)
{
    m_settings = settings;
    read();
    if (m_settings) {
        connect(m_settings, &Settings::valueChanged, this, [this](const QString& key) {
            if (key == settingValues::appearanceKey)
                read();
        });
    }
}

void AppearanceChoice::read()
{
    // Without settings the choice reads as "system".
    const QString stored = m_settings ? settingValues::appearance(*m_settings) : QStringLiteral("system");
    if (stored == m_value)
        return;
    m_value = stored;
    emit valueChanged();
}

design::OlvarinTheme::ColorScheme AppearanceChoice::schemeFor(const QString& value)
{
    if (value == QLatin1String("light"))
        return design::OlvarinTheme::ColorScheme::Light;
    if (value == QLatin1String("dark"))
        return design::OlvarinTheme::ColorScheme::Dark;
    return design::OlvarinTheme::ColorScheme::System;
}

bool AppearanceChoice::looksDark(const QString& value, bool systemDark)
{
    const QString choice = settingValues::appearanceChoice(value);
    return choice == QLatin1String("dark") || (choice == QLatin1String("system") && systemDark);
}

bool AppearanceChoice::revealFor(const QString& value, bool shownDark, bool systemDark,
                                 bool reduceMotion) const
{
    // Ask this before store(), which makes value the current choice and the first test false. With
    // "system" chosen on a dark desktop and a dark window, "dark" plays no reveal because the look
    // stays the same, while "light" does.
    return settingValues::appearanceChoice(value) != m_value && !reduceMotion &&
           shownDark != looksDark(value, systemDark);
}

void AppearanceChoice::store(const QString& value)
{
    const QString choice = settingValues::appearanceChoice(value);
    if (m_settings)
        settingValues::setAppearance(*m_settings, choice);
    // If the settings announce the write before setAppearance() returns, read() has already
    // updated m_value and no second signal follows. Without settings, this is where the choice
    // takes effect.
    if (choice != m_value) {
        m_value = choice;
        emit valueChanged();
    }
}

} // namespace olvarin::window
