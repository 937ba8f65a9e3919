import QtQuick
import QtQuick.Layouts
import Olvarin.Design

// A titled section of setting rows: the heading above a card that holds the
// rows (and whatever the caller lays between them) at full width.
ColumnLayout {
    id: group
    objectName: "settingsGroup"

    // English section title, shown translated.
    property string title
    default property alias content: rows.data

    spacing: 9

    SectionHeading {
        objectName: "settingsGroupTitle"
        Layout.leftMargin: 4
        title: group.title
    }

    CardSurface {
        objectName: "settingsGroupCard"
        Layout.fillWidth: true
        radius: 18
        implicitHeight: rows.implicitHeight

        ColumnLayout {
            id: rows
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            spacing: 0
        }
    }
}
