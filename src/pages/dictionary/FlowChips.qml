import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Pages

// The heard-as forms of one word as small chips flowing onto as many lines
// as the width needs; each chip's button calls `remove` with its text.
Wrap {
    id: chips
    objectName: "flowChips"

    property var items: []
    property var remove: text => {}

    spacing: 6

    Repeater {
        model: chips.items

        Item {
            id: chip
            objectName: "chip"

            required property string modelData

            implicitWidth: row.implicitWidth + 8 + 3
            implicitHeight: row.implicitHeight + 4

            CapsuleSurface {
                anchors.fill: parent
                fill: OlvarinTheme.field
                border: OlvarinTheme.field
                lineWidth: 1
            }
            RowLayout {
                id: row
                x: 8
                y: 2
                spacing: 4

                Text {
                    objectName: "chipText"
                    text: chip.modelData
                    textFormat: Text.PlainText
                    color: OlvarinTheme.ink
                    font.pixelSize: 12
                    maximumLineCount: 1
                    ScriptLeading.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                IconButton {
                    objectName: "chipRemove"
                    size: 16
                    iconName: "close"
                    iconSize: 10
                    iconWeight: 2
                    label: "Remove"
                    Accessible.name: qsTr("Remove") + " " + chip.modelData
                    ToolTip.visible: hovered
                    ToolTip.delay: 700
                    ToolTip.text: qsTr("Remove")
                    onClicked: chips.remove(chip.modelData)
                }
            }
        }
    }
}
