/*
 * Reads and writes shared settings through Settings, passing appearance texts through one
 * normalizing function in both directions.
 */
#include "core/SettingValues.h"

#include "core/Settings.h"

namespace olvarin::settingValues {

const QString appearanceKey = QStringLiteral("appearance");
const QString pillSoundsKey = QStringLiteral("pillSounds");

QString appearanceChoice(const QString& text)
{
    if (text == QLatin1String("light") || text == QLatin1String("dark"))
        return text;
    return QStringLiteral("system");
}

QString appearance(const Settings& settings)
{
    // An absent or non-string value becomes an empty string, which appearanceChoice() maps to
    // "system".
    return appearanceChoice(settings.string(appearanceKey).value_or(QString()));
}

void setAppearance(Settings& settings, const QString& choice)
{
    // Normalizing before the write means an unknown choice is stored as "system", not as given.
    settings.setValue(appearanceKey, appearanceChoice(choice));
}

bool pillSounds(const Settings& settings)
{
    return settings.boolOr(pillSoundsKey, true);
}

void setPillSounds(Settings& settings, bool on)
{
    settings.setValue(pillSoundsKey, on);
}

} // namespace olvarin::settingValues
