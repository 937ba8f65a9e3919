import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Session
import Olvarin.Window

// The latest transcripts, each clamped to two lines with its time and a copy
// button, under a header whose button opens History.
Item {
    id: card
    objectName: "recentCard"

    required property Dictation model
    required property TranscriptHistory history
    // How many of the newest transcripts to list.
    property int limit: 3

    implicitWidth: 330
    implicitHeight: list.implicitHeight + 6

    CardSurface {
        anchors.fill: parent
        radius: 18
    }

    RecentEntries {
        id: entries
        history: card.history
        limit: card.limit
    }

    ColumnLayout {
        id: list
        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 12
            Layout.topMargin: 13
            Layout.bottomMargin: 5
            Text {
                text: qsTr("Recent")
                textFormat: Text.PlainText
                color: OlvarinTheme.ink
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "openHistory"
                size: 28
                iconName: "arrowRight"
                iconSize: 17
                iconWeight: 1.5
                label: "Open History"
                tip: text
                onClicked: card.model.page = Dictation.Page.history
            }
        }

        Repeater {
            model: entries
            ColumnLayout {
                id: entry
                required property string entryId
                required property string text
                required property string when
                required property bool first
                Layout.fillWidth: true
                spacing: 0
                RowDivider {
                    objectName: "recentDivider"
                    visible: !entry.first
                    inset: 20
                    Layout.fillWidth: true
                }
                RecentRow {
                    Layout.fillWidth: true
                    model: card.model
                    text: entry.text
                    when: entry.when
                }
            }
        }
    }
}
