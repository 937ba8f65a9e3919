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

    // One chip per place: chips stay when a reused card shows another word.
    Repeater {
        model: chips.items.length

        Item {
            id: chip
            objectName: "chip"

            required property int index
            readonly property string modelData: chips.items[index] ?? ""

            // No wider than the line: a longer form ends in an ellipsis, so
            // that its remove button stays in reach. Whole points, so that a
            // form that fits is never cut by a fraction.
            readonly property real fullWidth: Math.ceil(chipText.implicitWidth) + 4 + remove.implicitWidth + 8 + 3
            implicitWidth: chips.width > 0 ? Math.min(fullWidth, chips.width) : fullWidth
            implicitHeight: row.implicitHeight + 4

            CapsuleSurface {
                anchors.fill: parent
                fill: OlvarinTheme.field
                border: OlvarinTheme.field
                lineWidth: 1
            }
            Item {
                id: row
                x: 8
                y: 2
                width: chip.implicitWidth - 8 - 3
                implicitHeight: Math.max(chipText.implicitHeight, remove.implicitHeight)
                height: implicitHeight

                Text {
                    id: chipText
                    objectName: "chipText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(Math.ceil(implicitWidth), row.width - 4 - remove.width)
                    elide: Text.ElideRight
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
                    id: remove
                    objectName: "chipRemove"
                    x: chipText.width + 4
                    anchors.verticalCenter: parent.verticalCenter
                    size: 16
                    iconName: "close"
                    iconSize: 10
                    iconWeight: 2
                    label: "Remove"
                    Accessible.name: qsTr("Remove") + " " + chip.modelData
                    tip: qsTr("Remove")
                    onClicked: chips.remove(chip.modelData)
                }
            }
        }
    }
}
