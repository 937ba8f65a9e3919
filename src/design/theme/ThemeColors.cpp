/*
 * Turns a colour role or activity level into an opaque QColor in two steps: a lookup returns a
 * table entry by reference, and resolve() picks that entry's value for one appearance. The fixed
 * colours skip both steps and take no appearance. The tables are function-local statics, built on
 * first use and constant afterwards, so callers may keep the returned references.
 */
#include "ThemeColors.h"

#include <algorithm>

namespace olvarin::design {

Appearance appearanceFor(bool dark, bool increaseContrast)
{
    if (increaseContrast)
        return dark ? Appearance::highContrastDark : Appearance::highContrastLight;
    return dark ? Appearance::dark : Appearance::light;
}

QColor AdaptiveColor::resolve(Appearance appearance) const
{
    QRgb value = light;
    switch (appearance) {
    case Appearance::dark:
        value = dark;
        break;
    // A role without a contrast pair falls back to the plain scheme's value: under
    // highContrastDark, window gives 0x141415 while line gives its own 0x77777F.
    case Appearance::highContrastLight:
        value = highContrast ? highContrast->first : light;
        break;
    case Appearance::highContrastDark:
        value = highContrast ? highContrast->second : dark;
        break;
    case Appearance::light:
        break;
    }
    // Table entries are 0xRRGGBB with an empty top byte, so 0x2563EB becomes 0xFF2563EB here.
    // Translucency cannot be expressed in the tables, as QColor::fromRgb ignores alpha too.
    return QColor::fromRgb(value | 0xFF000000u);
}

const AdaptiveColor& adaptiveColor(ColorRole role)
{
    // Values are ordered light, dark, then the optional contrast pair, again light first.
    static const AdaptiveColor window{0xFFFFFF, 0x141415};
    static const AdaptiveColor sidebar{0xF4F4F5, 0x1C1C1E};
    static const AdaptiveColor panel{0xF5F5F6, 0x1C1C1E};
    static const AdaptiveColor card{0xFFFFFF, 0x222224};
    static const AdaptiveColor field{0xF3F3F5, 0x1E1E20};
    static const AdaptiveColor line{0xE8E8EB, 0x303033, std::pair{0x8E8E94u, 0x77777Fu}};
    static const AdaptiveColor selection{0xE5E5E8, 0x2E2E31};
    static const AdaptiveColor hover{0xECECEF, 0x29292B};
    static const AdaptiveColor ink{0x0F0F10, 0xF5F5F7};
    static const AdaptiveColor secondary{0x66666C, 0xA4A4AB, std::pair{0x3D3D42u, 0xD2D2D8u}};
    static const AdaptiveColor tertiary{0x8C8C92, 0x7C7C84};
    static const AdaptiveColor accent{0x2563EB, 0x2F6BF0};
    static const AdaptiveColor accentInk{0x1D54D1, 0x86ABFF};
    static const AdaptiveColor accentSoft{0xE9F0FE, 0x1A2948};
    static const AdaptiveColor onInk{0xFFFFFF, 0x141415};
    static const AdaptiveColor recording{0xE5382E, 0xFF5A52};
    static const AdaptiveColor positive{0x15A150, 0x30D158};

    switch (role) {
    case ColorRole::window:
        return window;
    case ColorRole::sidebar:
        return sidebar;
    case ColorRole::panel:
        return panel;
    case ColorRole::card:
        return card;
    case ColorRole::field:
        return field;
    case ColorRole::line:
        return line;
    case ColorRole::selection:
        return selection;
    case ColorRole::hover:
        return hover;
    case ColorRole::ink:
        return ink;
    case ColorRole::secondary:
        return secondary;
    case ColorRole::tertiary:
        return tertiary;
    case ColorRole::accent:
        return accent;
    case ColorRole::accentInk:
        return accentInk;
    case ColorRole::accentSoft:
        return accentSoft;
    case ColorRole::onInk:
        return onInk;
    case ColorRole::recording:
        return recording;
    case ColorRole::positive:
        return positive;
    }
    // Reached only by a value outside the enum. Without a default label, compilers can warn when a
    // new role has no case.
    return window;
}

const AdaptiveColor& heatColor(int level)
{
    // The array size is tied to heatLevels: a surplus entry fails to compile, but a missing one
    // would be zero-filled and resolve to black. Level -2 reads entry 0 and level 7 reads entry 4.
    static const std::array<AdaptiveColor, heatLevels> ramp{{
        {0xEFEFF2, 0x2C2C30, std::pair{0xD6D6DBu, 0x424247u}},
        {0xD3E0FC, 0x1D2D54},
        {0xA4BEF8, 0x24428C},
        {0x6690F1, 0x2B59C8},
        {0x2563EB, 0x5B8CFF},
    }};
    return ramp[std::clamp(level, 0, heatLevels - 1)];
}

namespace fixed {
QColor onAccent()
{
    return QColor(Qt::white);
}
QColor rail()
{
    return QColor::fromRgbF(0.045f, 0.045f, 0.05f);
}
QColor railInk()
{
    return QColor(Qt::white);
}
QColor railSecondary()
{
    return QColor::fromRgbF(0.7f, 0.7f, 0.7f);
}
QColor railLine()
{
    return QColor::fromRgbF(0.2f, 0.2f, 0.2f);
}
} // namespace fixed

} // namespace olvarin::design
