/*
 * Holds the one appearance that the palette's scheme-dependent colours are resolved for and
 * announces when it changes.
 */
#include "ThemePalette.h"

namespace olvarin::design {

ThemePalette::ThemePalette(QObject* parent) : QObject(parent) {}

void ThemePalette::setAppearance(Appearance appearance)
{
    if (m_appearance == appearance)
        return;
    // Stored before the signal, so bindings that re-read colours in response already see the new
    // appearance.
    m_appearance = appearance;
    emit changed();
}

bool ThemePalette::dark() const
{
    return m_appearance == Appearance::dark || m_appearance == Appearance::highContrastDark;
}

bool ThemePalette::highContrast() const
{
    return m_appearance == Appearance::highContrastLight || m_appearance == Appearance::highContrastDark;
}

QVariantList ThemePalette::heat() const
{
    QVariantList colors;
    for (int level = 0; level < heatLevels; ++level)
        colors.append(heatColorAt(level));
    return colors;
}

} // namespace olvarin::design
