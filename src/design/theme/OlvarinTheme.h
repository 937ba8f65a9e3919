#pragma once

#include "ThemePalette.h"

#include <QPointer>
#include <QQmlEngine>

namespace olvarin {
class SystemPrefs;
}

namespace olvarin::design {

// The house palette for QML: every colour role of the scheme in use, plus the
// display font. The scheme follows the desktop unless the window chose light
// or dark; increased contrast always follows the desktop.
class OlvarinTheme : public olvarin::design::ThemePalette {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ColorScheme colorScheme READ colorScheme WRITE setColorScheme NOTIFY colorSchemeChanged)
    Q_PROPERTY(olvarin::design::ThemePalette* darkScheme READ darkScheme CONSTANT)
    Q_PROPERTY(QString displayFamily READ displayFamily CONSTANT)
public:
    enum class ColorScheme { System, Light, Dark };
    Q_ENUM(ColorScheme)

    explicit OlvarinTheme(SystemPrefs* prefs, QObject* parent = nullptr);
    static OlvarinTheme* create(QQmlEngine*, QJSEngine*);

    // Registers the display font shipped in the resources; a missing font is
    // left out silently and display texts fall back to a substitute.
    static void registerFonts();
    // The family display texts ask for, at semibold weight.
    static QString displayFamily();

    ColorScheme colorScheme() const { return m_colorScheme; }
    void setColorScheme(ColorScheme scheme);
    ThemePalette* darkScheme() { return &m_darkScheme; }

signals:
    void colorSchemeChanged();

private:
    void resolve();

    QPointer<SystemPrefs> m_prefs;
    ColorScheme m_colorScheme = ColorScheme::System;
    ThemePalette m_darkScheme;
};

} // namespace olvarin::design
