import QtQuick
import Olvarin.Design as Design

// A round icon button of the pill: white and bold when prominent, a quiet
// grey disc that brightens under the pointer otherwise.
Item {
    id: button

    required property string icon
    required property string label
    property bool prominent: false
    property bool reduceMotion: false
    readonly property bool hovered: hover.hovered
    signal clicked

    implicitWidth: 22
    implicitHeight: 22
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()

    Item {
        id: face
        anchors.fill: parent
        scale: tap.pressed && !button.reduceMotion ? 0.86 : 1
        Behavior on scale {
            NumberAnimation { duration: button.reduceMotion ? 120 : 240; easing.type: button.reduceMotion ? Easing.OutQuad : Easing.OutBack }
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: button.prominent ? PillColors.railInk : PillColors.railLine
            opacity: button.prominent || button.hovered ? 1 : 0.7
            Behavior on opacity { NumberAnimation { duration: button.reduceMotion ? 120 : 280; easing.type: Easing.OutQuad } }
        }
        Design.AppIcon {
            anchors.centerIn: parent
            width: size
            height: size
            icon: button.icon
            size: button.prominent ? 12 : 11
            weight: button.prominent ? 2.6 : 2.3
            color: button.prominent ? PillColors.rail : (button.hovered ? PillColors.railInk : PillColors.railSecondary)
            Behavior on color { ColorAnimation { duration: button.reduceMotion ? 120 : 280; easing.type: Easing.OutQuad } }
        }
    }

    HoverHandler { id: hover }
    TapHandler {
        id: tap
        onTapped: button.clicked()
    }
    Design.HoverTip {
        text: button.label
        shown: hover.hovered
    }
}
