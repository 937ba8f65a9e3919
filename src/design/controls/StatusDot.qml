import QtQuick
import Olvarin.Design

// A small coloured status dot; when pulsing, a ring grows out of it and fades
// once every 1.1 seconds (not under reduced motion).
Item {
    id: dot

    property color color: OlvarinTheme.positive
    property bool pulsing: false

    implicitWidth: 14
    implicitHeight: 14
    Accessible.ignored: true

    Rectangle {
        id: ring
        objectName: "statusDotRing"
        anchors.centerIn: parent
        width: 8
        height: 8
        radius: 4
        visible: dot.pulsing && !Motion.reduceMotion
        color: Qt.rgba(dot.color.r, dot.color.g, dot.color.b, 0.35)

        ParallelAnimation {
            running: ring.visible
            loops: Animation.Infinite
            onStopped: {
                ring.scale = 1
                ring.opacity = 1
            }
            NumberAnimation { target: ring; property: "scale"; from: 1; to: 2.4; duration: 1100; easing.type: Easing.OutQuad }
            NumberAnimation { target: ring; property: "opacity"; from: 1; to: 0; duration: 1100; easing.type: Easing.OutQuad }
        }
    }
    Rectangle {
        objectName: "statusDotCore"
        anchors.centerIn: parent
        width: 8
        height: 8
        radius: 4
        color: dot.color
    }
}
