#pragma once

#include "design/theme/OlvarinTheme.h"

#include <QObject>
#include <QPointF>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace olvarin {
class Settings;
}

namespace olvarin::window {

// The user's appearance choice (settingValues::appearance): "system", "light"
// or "dark".
class AppearanceChoice : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString value READ value NOTIFY valueChanged)
    // What the window asks of the theme; System follows the desktop.
    Q_PROPERTY(olvarin::design::OlvarinTheme::ColorScheme chosenScheme READ chosenScheme NOTIFY valueChanged)
public:
    // Made in QML: reads the settings handed to the engine.
    explicit AppearanceChoice(QObject* parent = nullptr);
    AppearanceChoice(Settings* settings, QObject* parent);

    QString value() const { return m_value; }
    design::OlvarinTheme::ColorScheme chosenScheme() const { return schemeFor(m_value); }
    static design::OlvarinTheme::ColorScheme schemeFor(const QString& value);

    // Whether the window looks dark under a choice, with the desktop dark or not.
    Q_INVOKABLE static bool looksDark(const QString& value, bool systemDark);
    // Whether choosing value plays the reveal: it is a new choice, motion is
    // not reduced and the window's look (now dark or not) changes.
    Q_INVOKABLE bool revealFor(const QString& value, bool shownDark, bool systemDark,
                               bool reduceMotion) const;
    // Stores value; any text but "light" and "dark" is "system".
    Q_INVOKABLE void store(const QString& value);

    void classBegin() override;
    void componentComplete() override {}

signals:
    void valueChanged();

private:
    void follow(Settings* settings);
    void read();

    Settings* m_settings;
    QString m_value;
};

} // namespace olvarin::window
