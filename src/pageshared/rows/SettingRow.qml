import QtQuick
import QtQuick.Layouts
import Olvarin.Design

// One row of a settings card: an icon tile, the title with an optional
// caption under it, and the caller's trailing control. Titles and captions
// are English texts, shown translated.
Item {
    id: row
    objectName: "settingRow"

    property string icon
    property string title
    // Empty: the row has no caption.
    property string caption
    // The control at the row's end; several items are laid out 8 apart.
    default property alias trailing: trailingRow.data

    Layout.fillWidth: true
    implicitWidth: layout.implicitWidth + 32
    implicitHeight: layout.implicitHeight + 24

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 14

        IconTile {
            objectName: "settingRowTile"
            Layout.alignment: Qt.AlignVCenter
            icon: row.icon
            size: 38
            tint: OlvarinTheme.ink
            fill: OlvarinTheme.field
        }

        ColumnLayout {
            objectName: "settingRowTexts"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "settingRowTitle"
                Layout.fillWidth: true
                text: qsTr(row.title)
                textFormat: Text.PlainText
                color: OlvarinTheme.ink
                font.pixelSize: 14
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                ScriptLeading.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            TextEdit {
                id: caption
                objectName: "settingRowCaption"
                Layout.fillWidth: true
                visible: row.caption !== ""
                text: qsTr(row.caption)
                textFormat: TextEdit.PlainText
                color: OlvarinTheme.secondary
                selectionColor: OlvarinTheme.accentSoft
                selectedTextColor: OlvarinTheme.ink
                font.pixelSize: 12
                wrapMode: TextEdit.Wrap
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                ScriptLeading.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Item {
            Layout.minimumWidth: 8
            Layout.preferredWidth: 8
        }

        RowLayout {
            id: trailingRow
            objectName: "settingRowTrailing"
            Layout.alignment: Qt.AlignVCenter
            spacing: 8
        }
    }
}
