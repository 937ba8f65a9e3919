/*
 * Offers each colour role to QML as a property computed on read from a single stored appearance. A
 * role getter passes its ColorRole to color(), which looks up the table entry and resolves it, so
 * no colour is cached that could go stale. setAppearance() is the only way to change that state,
 * and its changed() signal notifies all scheme-dependent properties together. The on-accent and
 * rail getters ignore the appearance.
 */
#pragma once

#include "ThemeColors.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace olvarin::design {

// The house colour roles resolved for one appearance. Views read the current
// appearance's palette through OlvarinTheme; surfaces that are always dark
// (the dictation pill) read OlvarinTheme.darkScheme.
class ThemePalette : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(bool highContrast READ highContrast NOTIFY changed)

    Q_PROPERTY(QColor window READ window NOTIFY changed)
    Q_PROPERTY(QColor sidebar READ sidebar NOTIFY changed)
    Q_PROPERTY(QColor panel READ panel NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor field READ field NOTIFY changed)
    Q_PROPERTY(QColor line READ line NOTIFY changed)
    Q_PROPERTY(QColor selection READ selection NOTIFY changed)
    Q_PROPERTY(QColor hover READ hover NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentInk READ accentInk NOTIFY changed)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY changed)
    Q_PROPERTY(QColor onInk READ onInk NOTIFY changed)
    Q_PROPERTY(QColor recording READ recording NOTIFY changed)
    Q_PROPERTY(QColor positive READ positive NOTIFY changed)
    // Five colours, activity level 0 to 4.
    Q_PROPERTY(QVariantList heat READ heat NOTIFY changed)

    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    Q_PROPERTY(QColor rail READ rail CONSTANT)
    Q_PROPERTY(QColor railInk READ railInk CONSTANT)
    Q_PROPERTY(QColor railSecondary READ railSecondary CONSTANT)
    Q_PROPERTY(QColor railLine READ railLine CONSTANT)
public:
    // Starts in the light appearance until setAppearance() is called; a parent, if given, owns the
    // palette.
    explicit ThemePalette(QObject* parent = nullptr);

    Appearance appearance() const { return m_appearance; }
    // Setting the current appearance again emits nothing, so bindings are not re-evaluated
    // needlessly.
    void setAppearance(Appearance appearance);
    // Covers both dark variants: under highContrastDark, dark() and highContrast() are both true.
    bool dark() const;
    bool highContrast() const;

    // Under Appearance::dark the ink role gives #F5F5F7; after a switch to light the same call
    // gives #0F0F10.
    QColor color(ColorRole role) const { return adaptiveColor(role).resolve(m_appearance); }
    // Inherits the clamping of heatColor(), so level 9 gives the colour of level 4.
    QColor heatColorAt(int level) const { return heatColor(level).resolve(m_appearance); }

    // A new role needs its enumerator, a table entry with a case in adaptiveColor(), a getter here
    // and a Q_PROPERTY; without the property, QML cannot read it.
    QColor window() const { return color(ColorRole::window); }
    QColor sidebar() const { return color(ColorRole::sidebar); }
    QColor panel() const { return color(ColorRole::panel); }
    QColor card() const { return color(ColorRole::card); }
    QColor field() const { return color(ColorRole::field); }
    QColor line() const { return color(ColorRole::line); }
    QColor selection() const { return color(ColorRole::selection); }
    QColor hover() const { return color(ColorRole::hover); }
    QColor ink() const { return color(ColorRole::ink); }
    QColor secondary() const { return color(ColorRole::secondary); }
    QColor tertiary() const { return color(ColorRole::tertiary); }
    QColor accent() const { return color(ColorRole::accent); }
    QColor accentInk() const { return color(ColorRole::accentInk); }
    QColor accentSoft() const { return color(ColorRole::accentSoft); }
    QColor onInk() const { return color(ColorRole::onInk); }
    QColor recording() const { return color(ColorRole::recording); }
    QColor positive() const { return color(ColorRole::positive); }
    // Builds a new list on each call, with the index equal to the activity level.
    QVariantList heat() const;

    // QML does not watch CONSTANT properties, so this getter and the rail ones must return the
    // same colour throughout the object's life.
    QColor onAccent() const { return fixed::onAccent(); }
    QColor rail() const { return fixed::rail(); }
    QColor railInk() const { return fixed::railInk(); }
    QColor railSecondary() const { return fixed::railSecondary(); }
    QColor railLine() const { return fixed::railLine(); }

signals:
    void changed();

private:
    Appearance m_appearance = Appearance::light;
};

} // namespace olvarin::design
