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

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Text {
                Layout.alignment: Qt.AlignBaseline
                text: qsTr("Activity")
                textFormat: Text.PlainText
                color: OlvarinTheme.ink
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            Repeater {
                model: 3
                Row {
                    required property int index
                    readonly property var tally: card.figures.tallies[index] || ({})
                    objectName: "tally" + index
                    Layout.alignment: Qt.AlignBaseline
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

        HeatmapView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            figures: card.figures
            wave: card.wave
        }
    }
}
