import QtQuick
import Olvarin.Design as Design

// A white capsule button of the pill's result rows, with dark text.
Item {
    id: chip

    required property string text
    required property string tip
    property string icon: ""
    property real padding: 11
    property bool reduceMotion: false
    signal clicked

    implicitWidth: content.implicitWidth + 2 * padding
    implicitHeight: 22
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: chip.clicked()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: PillColors.railInk
        scale: tap.pressed && !chip.reduceMotion ? 0.86 : 1
        Behavior on scale {
            NumberAnimation { duration: chip.reduceMotion ? 120 : 240; easing.type: chip.reduceMotion ? Easing.OutQuad : Easing.OutBack }
        }

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            Design.AppIcon {
                visible: chip.icon !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: size
                height: size
                icon: chip.icon
                size: 12
                weight: 2
                color: PillColors.rail
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                textFormat: Text.PlainText
                color: PillColors.rail
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
    }

    HoverHandler { id: hover }
    TapHandler {
        id: tap
        onTapped: chip.clicked()
    }
    Design.HoverTip {
        text: chip.tip
        shown: hover.hovered
    }
}
