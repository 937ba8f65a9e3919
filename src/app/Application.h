#pragma once

#include "app/foundation/Localization.h"
#include "app/foundation/LocalizationTranslator.h"
#include "app/foundation/Settings.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QUrl>

namespace olvarin {

// Composition root of the running application: creates the services and
// shows the main window.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(QObject* parent = nullptr);
    ~Application() override;

    // Loads the main window; false when it could not be created.
    bool start();
    QQmlApplicationEngine& engine() { return m_engine; }
    Localization& localization() { return m_localization; }

    static QUrl mainWindowUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Olvarin/App/MainWindow.qml")); }

private:
    Settings m_settings;
    Localization m_localization;
    LocalizationTranslator m_translator;
    QQmlApplicationEngine m_engine;
};

} // namespace olvarin
