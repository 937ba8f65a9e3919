import QtQuick
import Olvarin.Design

// An icon on a rounded tile, as in front of setting rows.
Rectangle {
    id: tile

    property string icon
    property real size: 32
    property color tint: OlvarinTheme.secondary
    property color fill: OlvarinTheme.field

    implicitWidth: size
    implicitHeight: size
    radius: 0.3 * size
    color: fill

    ControlIcon {
        objectName: "iconTileIcon"
        anchors.centerIn: parent
        icon: tile.icon
        size: 0.56 * tile.size
        weight: 1.5
        color: tile.tint
    }
}
