#pragma once

#include <QString>

namespace olvarin {

class Settings;

// The settings that more than one part of the application reads or writes:
// each key, and what its stored value means, in one place.
namespace settingValues {

// "system" (the default, and what any other stored value means), "light" or
// "dark".
extern const QString appearanceKey;
QString appearance(const Settings& settings);
// The choice a stored or offered text stands for.
QString appearanceChoice(const QString& text);
void setAppearance(Settings& settings, const QString& choice);

// The pill's sounds: on unless turned off.
extern const QString pillSoundsKey;
bool pillSounds(const Settings& settings);
void setPillSounds(Settings& settings, bool on);

} // namespace settingValues
} // namespace olvarin
