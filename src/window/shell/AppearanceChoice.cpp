#include "AppearanceChoice.h"

#include "WindowServices.h"

#include "core/Settings.h"

namespace olvarin::window {

namespace {
const QString appearanceKey = QStringLiteral("appearance");
} // namespace

AppearanceChoice::AppearanceChoice(QObject* parent) : AppearanceChoice(WindowServices::settings(), parent) {}

AppearanceChoice::AppearanceChoice(Settings* settings, QObject* parent)
    : QObject(parent), m_settings(settings)
{
    read();
    if (m_settings) {
        connect(m_settings, &Settings::valueChanged, this, [this](const QString& key) {
            if (key == appearanceKey)
                read();
        });
    }
}

void AppearanceChoice::read()
{
    const QString stored = m_settings ? m_settings->string(appearanceKey).value_or(QStringLiteral("system"))
                                      : QStringLiteral("system");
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
    return value == QLatin1String("dark") || (value == QLatin1String("system") && systemDark);
}

bool AppearanceChoice::revealFor(const QString& value, bool shownDark, bool systemDark,
                                 bool reduceMotion) const
{
    return value != m_value && !reduceMotion && shownDark != looksDark(value, systemDark);
}

void AppearanceChoice::store(const QString& value)
{
    if (m_settings)
        m_settings->setValue(appearanceKey, value);
    if (value != m_value) {
        m_value = value;
        emit valueChanged();
    }
}

} // namespace olvarin::window
