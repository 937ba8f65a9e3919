import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The large drawn key cap of the key step: it sinks while pressed and its
// rim lights up in the accent colour while highlighted.
Item {
    id: key

    property string label
    property bool down: false
    property bool highlighted: false

    implicitWidth: face.width
    implicitHeight: face.height + 5
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Key ") + label

    Item {
        id: whole
        width: face.width
        height: face.height + 5
        y: key.down ? 4 : 0
        Behavior on y {
            NumberAnimation { duration: Motion.press.duration; easing: Motion.press.easing }
        }

        SoftShadow {
            x: -spread
            y: (key.down ? 1 : 6) - spread
            width: face.width + 2 * spread
            height: face.height + 2 * spread
            radius: 16
            blur: key.down ? 1 : 8
            color: Qt.rgba(0, 0, 0, key.down ? 0.02 : 0.08)
        }
        Rectangle {
            // The base, showing below the face while the key is up.
            y: key.down ? 0 : 5
            width: face.width
            height: face.height
            radius: 16
            color: OlvarinTheme.line
        }
        Rectangle {
            id: face
            width: Math.max(84, caption.implicitWidth + 44)
            height: 72
            radius: 16
            color: OlvarinTheme.card
            border.width: key.highlighted ? 2 : 1
            border.color: key.highlighted ? OlvarinTheme.accent : OlvarinTheme.line
            Behavior on border.color {
                ColorAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
            }
            Text {
                id: caption
                anchors.centerIn: parent
                text: key.label
                textFormat: Text.PlainText
                color: OlvarinTheme.ink
                font.pixelSize: 22
                font.weight: Font.DemiBold
            }
        }
    }
}
