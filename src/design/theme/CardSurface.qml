import QtQuick
import Olvarin.Design

// The standard card: a rounded surface in the card colour with a one-point
// border over its content and, in the light scheme only, a soft shadow.
Item {
    id: surface

    property real radius: 18

    SoftShadow {
        z: -2
        visible: !OlvarinTheme.dark
        anchors.fill: parent
        anchors.margins: -spread
        anchors.topMargin: -spread + 4
        anchors.bottomMargin: -spread - 4
        radius: surface.radius
        blur: 9
        color: Qt.rgba(0, 0, 0, 0.045)
    }
    Rectangle {
        z: -1
        anchors.fill: parent
        radius: surface.radius
        color: OlvarinTheme.card
    }
    Rectangle {
        z: 1000
        anchors.fill: parent
        radius: surface.radius
        color: "transparent"
        border.width: 1
        border.color: OlvarinTheme.line
    }
}
