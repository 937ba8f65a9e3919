import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Session
import Olvarin.Window

// The lower part of Home once there is a transcript: four figure cards, and
// under them the activity card beside (wide) or above (narrow) the recent
// card. The figures grow with the page's height.
ColumnLayout {
    id: section
    objectName: "homeFigures"

    required property Dictation model
    required property TranscriptHistory history
    required property HomeFigures figures
    required property HomeLayout layout
    required property bool wave

    readonly property real g: layout.growth

    spacing: 16

    RowLayout {
        objectName: "figureRow"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(72 * section.g + 88, implicitHeight)
        spacing: 12
        Repeater {
            model: 4
            FigureCard {
                required property int index
                objectName: "figure" + index
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                figure: section.figures.figures[index] || ({})
                grow: section.g
            }
        }
    }

    // One grid for both arrangements, so the cards keep their state when the
    // page turns narrow or wide.
    GridLayout {
        objectName: "homeCards"
        Layout.fillWidth: true
        Layout.fillHeight: true
        columns: section.layout.wide ? 2 : 1
        columnSpacing: 16
        rowSpacing: 16

        ActivityCard {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            figures: section.figures
            wave: section.wave
        }
        RecentCard {
            Layout.fillWidth: !section.layout.wide
            Layout.fillHeight: section.layout.wide
            Layout.preferredWidth: section.layout.wide ? section.layout.recentWidth : -1
            Layout.alignment: Qt.AlignTop
            model: section.model
            history: section.history
            limit: section.layout.recentCount
        }
    }
}
