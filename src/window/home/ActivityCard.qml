import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Window

// The activity card: the title with three tallies, and the heatmap of
// dictations per day.
Item {
    id: card
    objectName: "activityCard"

    required property HomeFigures figures
    // Run the heatmap's reveal wave (only on the first figures of a process).
    required property bool wave

    implicitWidth: 360
    implicitHeight: content.implicitHeight + 36

    CardSurface {
        anchors.fill: parent
        radius: 18
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 18
        anchors.bottomMargin: 18
        spacing: 16

        // The title with the tallies at the trailing end, or, when large
        // counts (or Burmese labels) leave no room beside it, the tallies on
        // a line of their own below it.
        GridLayout {
            id: header
            objectName: "activityHeader"
            readonly property bool oneLine: title.implicitWidth + 16 + tallies.implicitWidth <= content.width
            Layout.fillWidth: true
            columns: oneLine ? 3 : 1
            columnSpacing: 0
            rowSpacing: 6
            Text {
                id: title
                Layout.alignment: Qt.AlignBaseline
                text: qsTr("Activity")
                textFormat: Text.PlainText
                color: OlvarinTheme.ink
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item {
                Layout.fillWidth: header.oneLine
                Layout.minimumWidth: header.oneLine ? 16 : 0
                Layout.preferredHeight: 0
                Layout.maximumHeight: 0
                Layout.topMargin: header.oneLine ? 0 : -header.rowSpacing
            }
            Row {
                id: tallies
                Layout.alignment: header.oneLine ? Qt.AlignBaseline : Qt.AlignLeft
                baselineOffset: children.length > 0 ? children[0].baselineOffset : 0
                spacing: 16
                Repeater {
                    model: 3
                    Row {
                        required property int index
                        readonly property var tally: card.figures.tallies[index] || ({})
                        objectName: "tally" + index
                        baselineOffset: tallyValue.baselineOffset
                        spacing: 4
                        Accessible.role: Accessible.StaticText
                        Accessible.name: tally.accessibleName || ""
                        Text {
                            id: tallyValue
                            text: parent.tally.value || ""
                            textFormat: Text.PlainText
                            color: OlvarinTheme.ink
                            font.family: OlvarinTheme.displayFamily
                            font.weight: Font.DemiBold
                            font.pixelSize: 16
                            Accessible.ignored: true
                        }
                        Text {
                            anchors.baseline: tallyValue.baseline
                            text: parent.tally.label || ""
                            textFormat: Text.PlainText
                            color: OlvarinTheme.secondary
                            font.pixelSize: 12
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }

        HeatmapView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            figures: card.figures
            wave: card.wave
        }
    }
}
