import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Olvarin.Design

// One tile of the icon picker: the icon on a rounded tile, ringed in the
// accent colour while chosen or focused, a check badge when chosen, and its
// name under it.
T.RadioButton {
    id: option
    objectName: "dockIconOption"

    property string value
    property string name
    property string image
    property bool selected: false

    signal chosen()

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    implicitHeight: column.implicitHeight
    text: name
    // A radio button checked while chosen, for assistive tools: the
    // button's own state is what they read, so it follows the choice, and a
    // click never sets it apart from the choice.
    autoExclusive: false
    checked: selected
    onToggled: checked = Qt.binding(() => option.selected)
    Accessible.name: name
    Accessible.selected: selected
    onClicked: option.chosen()

    Column {
        id: column
        width: option.width
        spacing: 8

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 92
            height: 92

            Rectangle {
                anchors.fill: parent
                radius: 20
                color: option.hovered ? OlvarinTheme.hover : "transparent"
            }
            Image {
                objectName: "dockIconImage"
                anchors.centerIn: parent
                width: 80
                height: 80
                source: option.image
                visible: option.image !== ""
                sourceSize: Qt.size(160, 160)
                smooth: true
                mipmap: true
            }
            Rectangle {
                objectName: "dockIconRing"
                anchors.fill: parent
                radius: 20
                color: "transparent"
                border.width: 2
                border.color: option.selected || option.visualFocus ? OlvarinTheme.accent : "transparent"
            }
            Rectangle {
                objectName: "dockIconBadge"
                visible: option.selected
                width: 22
                height: 22
                radius: 11
                x: parent.width - width + 4
                y: parent.height - height + 4
                color: OlvarinTheme.accent
                border.width: 2
                border.color: OlvarinTheme.card

                ControlIcon {
                    anchors.centerIn: parent
                    icon: "check"
                    size: 13
                    weight: 2
                    color: "white"
                }
            }
        }
        Text {
            objectName: "dockIconName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: option.name
            textFormat: Text.PlainText
            color: OlvarinTheme.ink
            font.pointSize: 12.5 * 0.75
            font.weight: option.selected ? Font.DemiBold : Font.Medium
            ScriptLeading.size: 12.5
        }
    }
}
