import QtQuick
import QtQuick.Window
import Olvarin.Design
import Olvarin.Session

Window {
    id: mainWindow
    objectName: "main"
    // The product's name, never translated.
    title: "Olvarin"
    width: 1060
    height: 720
    minimumWidth: 880
    minimumHeight: 600
    visible: true
    color: OlvarinTheme.window

    required property Dictation model
    required property Services services
    required property QtObject gate

    onActiveChanged: if (active) model.mainWindowBecameKey()

    RootView {
        anchors.fill: parent
        model: mainWindow.model
        services: mainWindow.services
        gate: mainWindow.gate
    }
}
