// A window with one focused text field. It prints "READY" once shown, and
// prints the field's text and quits when its standard input closes.
// Arguments: the field's initial text, and "password" for a password field.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QStyleHints>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // A blinking caret repaints the window twice a second; on a busy machine
    // that delays the window's answers to accessibility requests.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const QByteArray initialText = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 420; height: 120; visible: true
    title: "Delivery target"
    TextField {
        id: field
        objectName: "field"
        anchors.fill: parent; anchors.margins: 24
        focus: true
        Accessible.name: "Note"
    }
}
)");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    auto* field = window->findChild<QQuickItem*>(QStringLiteral("field"));
    field->setProperty("text", QString::fromUtf8(initialText));
    field->setProperty("cursorPosition", QString::fromUtf8(initialText).size());
    if (argc > 2 && QByteArray(argv[2]) == "password")
        field->setProperty("echoMode", 2); // TextInput.Password
    field->forceActiveFocus();
    window->requestActivate();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            std::printf("TEXT %s\n", field->property("text").toString().toUtf8().constData());
            std::fflush(stdout);
            app.quit();
        }
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        static bool announced = false;
        if (!announced) {
            announced = true;
            std::printf("READY\n");
            std::fflush(stdout);
        }
    });
    return app.exec();
}
