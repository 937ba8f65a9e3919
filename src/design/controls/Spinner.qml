import QtQuick
import Olvarin.Design

// An open ring that turns once every 0.8 seconds, also under reduced motion.
Item {
    id: spinner

    property real size: 16
    property color color: OlvarinTheme.secondary
    readonly property real lineWidth: arc.lineWidth

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    SpinnerArc {
        id: arc
        anchors.fill: parent
        size: spinner.size
        color: spinner.color

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 800
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
