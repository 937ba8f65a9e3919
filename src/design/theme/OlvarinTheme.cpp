/*
 * Turns the desktop's dark and contrast settings and the window's own choice into two palettes:
 * this object and a dark one beside it. Changes of either setting and setColorScheme() end in
 * resolve(), which works out both palettes afresh.
 */
#include "OlvarinTheme.h"

#include "DesignServices.h"

#include <QFile>
#include <QFontDatabase>
#include <QLoggingCategory>

namespace olvarin::design {

// With a warning threshold, the info message of registerFonts() stays hidden unless logging rules
// enable it.
Q_LOGGING_CATEGORY(lcTheme, "olvarin.design.theme", QtWarningMsg)

OlvarinTheme::OlvarinTheme(SystemPrefs* prefs, QObject* parent) : ThemePalette(parent), m_prefs(prefs)
{
    if (m_prefs) {
        connect(m_prefs, &SystemPrefs::darkChanged, this, &OlvarinTheme::resolve);
        connect(m_prefs, &SystemPrefs::increaseContrastChanged, this, &OlvarinTheme::resolve);
    }
    resolve();
}

OlvarinTheme* OlvarinTheme::create(QQmlEngine* engine, QJSEngine*)
{
    return new OlvarinTheme(&requiredService(DesignServices::of(engine).systemPrefs, "the desktop settings"));
}

void OlvarinTheme::registerFonts()
{
    const QString file = QStringLiteral(":/fonts/Poppins-SemiBold.ttf");
    if (!QFile::exists(file))
        return;
    if (QFontDatabase::addApplicationFont(file) < 0)
        qCInfo(lcTheme) << "the display font could not be registered";
}

QString OlvarinTheme::displayFamily()
{
    return QStringLiteral("Poppins");
}

void OlvarinTheme::setColorScheme(ColorScheme scheme)
{
    if (m_colorScheme == scheme)
        return;
    m_colorScheme = scheme;
    // Comes before the signal, so its handlers find the palettes already switched.
    resolve();
    emit colorSchemeChanged();
}

void OlvarinTheme::resolve()
{
    const bool contrast = m_prefs && m_prefs->increaseContrast();
    bool dark = m_prefs && m_prefs->dark();
    // An explicit Light on a dark desktop gives false here; contrast is untouched.
    if (m_colorScheme != ColorScheme::System)
        dark = m_colorScheme == ColorScheme::Dark;
    setAppearance(appearanceFor(dark, contrast));
    m_darkScheme.setAppearance(appearanceFor(true, contrast));
}

} // namespace olvarin::design
