import QtQuick
import Olvarin.Design

// A check mark that strokes itself in while it grows to full size when it
// first appears.
Item {
    id: check

    property real size: 16
    property color color: OlvarinTheme.positive
    readonly property real lineWidth: stroke.lineWidth
    property bool drawn: false

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true
    Component.onCompleted: drawn = true

    CheckStroke {
        id: stroke
        anchors.fill: parent
        size: check.size
        color: check.color
        trim: check.drawn ? 1 : 0
        scale: check.drawn || Motion.reduceMotion ? 1 : 0.6

        Behavior on trim {
            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
        }
        Behavior on scale {
            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
        }
    }
}
