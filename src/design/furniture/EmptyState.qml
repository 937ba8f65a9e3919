import QtQuick
import QtQuick.Layouts
import Olvarin.Design

// What an empty page shows: an icon in a soft circle, a title in the display
// font and whatever the caller adds below (an explanation, a button).
Item {
    id: empty

    property string icon
    property string title
    // Placed under the title.
    property Item extra: null

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    Entrance.index: 0

    onExtraChanged: {
        if (extra)
            extra.parent = extraSlot
    }

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 88
            implicitHeight: 88
            radius: 44
            color: OlvarinTheme.field

            ControlIcon {
                anchors.centerIn: parent
                icon: empty.icon
                size: 40
                weight: 1.4
                color: OlvarinTheme.tertiary
            }
        }
        Text {
            objectName: "emptyStateTitle"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr(empty.title)
            textFormat: Text.PlainText
            color: OlvarinTheme.ink
            font.family: OlvarinTheme.displayFamily
            font.weight: Font.DemiBold
            font.pixelSize: 20
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item {
            id: extraSlot
            visible: empty.extra !== null
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: empty.extra ? empty.extra.implicitWidth : 0
            implicitHeight: empty.extra ? empty.extra.implicitHeight : 0
        }
    }
}
