import QtQuick
import QtQuick.Window

Window {
    id: mainWindow
    objectName: "main"
    title: qsTr("Olvarin")
    width: 1060
    height: 720
    minimumWidth: 880
    minimumHeight: 600
    visible: true
}
