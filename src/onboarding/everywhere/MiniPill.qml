import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The small dark dictation pill of the works-everywhere strip: five white
// bars that move on every frame while it talks and rest at half their shape
// otherwise.
Item {
    id: pill

    property bool talking: false
    readonly property var shape: [0.27, 0.62, 1, 0.76, 0.38]
    // Seconds of the frame being drawn.
    property real time: Date.now() / 1000

    implicitWidth: 58
    implicitHeight: 26

    FrameAnimation {
        running: pill.talking && pill.visible
        onTriggered: pill.time = Date.now() / 1000
    }

    Rectangle {
        // The shadow, three points down.
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.18)
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0.043, 0.043, 0.043, 1)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
    Row {
        anchors.centerIn: parent
        spacing: 2.5
        Repeater {
            model: 5
            Rectangle {
                required property int index
                readonly property real level: pill.talking
                    ? pill.shape[index] * (Math.abs(Math.sin(6 * pill.time + 1.3 * index)) * 0.65 + 0.35)
                    : pill.shape[index] * 0.5
                anchors.verticalCenter: parent.verticalCenter
                width: 3
                height: Math.max(16 * level, 3)
                radius: 1.5
                color: "white"
            }
        }
    }
}
