/*
 * Fixes one artwork theme through pick() and gives the raw names of the theme and its two scenes,
 * or empty strings until then.
 */
#include "ArtTheme.h"

#include "pageshared/ViewServices.h"

namespace olvarin::window {

QString ArtTheme::name() const
{
    return m_theme ? rawValue(*m_theme) : QString();
}

QString ArtTheme::sidebarScene() const
{
    return m_theme ? rawValue(olvarin::sidebarScene(*m_theme)) : QString();
}

QString ArtTheme::homeScene() const
{
    return m_theme ? rawValue(olvarin::homeScene(*m_theme)) : QString();
}

void ArtTheme::pick(const QString& given)
{
    if (m_theme)
        return;
    // A name that parses leaves the stored rotation where it is and needs no settings.
    if (auto theme = ditherThemeFromRaw(given))
        m_theme = theme;
    else
        m_theme = nextDitherTheme(requiredService(ViewServices::of(this).settings, "the settings"));
    emit changed();
}

} // namespace olvarin::window
