#pragma once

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

    // Loads the main window; false when it could not be created.
    bool start();
    QQmlApplicationEngine& engine() { return m_engine; }

    static QUrl mainWindowUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Olvarin/App/MainWindow.qml")); }

private:
    QQmlApplicationEngine m_engine;
};

} // namespace olvarin
