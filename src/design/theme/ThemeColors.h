#pragma once

#include <QColor>
#include <array>
#include <optional>

namespace olvarin::design {

// How a colour is being drawn: the desktop's light or dark scheme, each with
// or without increased contrast.
enum class Appearance { light, dark, highContrastLight, highContrastDark };

Appearance appearanceFor(bool dark, bool increaseContrast);

// A colour role with a value per scheme; a few roles also have their own
// values under increased contrast.
struct AdaptiveColor {
    QRgb light;
    QRgb dark;
    std::optional<std::pair<QRgb, QRgb>> highContrast = std::nullopt;

    // Any appearance this build does not know draws the light value.
    QColor resolve(Appearance appearance) const;
};

enum class ColorRole {
    window,
    sidebar,
    panel,
    card,
    field,
    line,
    selection,
    hover,
    ink,
    secondary,
    tertiary,
    accent,
    accentInk,
    accentSoft,
    onInk,
    recording,
    positive,
};

inline constexpr int heatLevels = 5;

const AdaptiveColor& adaptiveColor(ColorRole role);
// Activity ramp, level 0 (no activity) to 4; out-of-range levels are clamped.
const AdaptiveColor& heatColor(int level);

// Roles that look the same in every scheme; the rail ones paint the dark
// dictation pill.
namespace fixed {
QColor onAccent();
QColor rail();
QColor railInk();
QColor railSecondary();
QColor railLine();
} // namespace fixed

} // namespace olvarin::design
