import QtQuick
import QtQuick.Layouts
import Olvarin.Design

// A card that reports a failure or offers an undo: an icon, the translated
// text and an optional control at the trailing end (Retry, Undo, ...).
CardSurface {
    id: notice

    property string text
    property string icon: "alertCircle"
    property color tint: OlvarinTheme.recording
    // A control the caller supplies; it is placed at the trailing end.
    property Item trailing: null

    radius: 14
    implicitWidth: row.implicitWidth + row.anchors.leftMargin + row.anchors.rightMargin
    implicitHeight: row.implicitHeight + row.anchors.topMargin + row.anchors.bottomMargin

    onTrailingChanged: {
        if (trailing)
            trailing.parent = trailingSlot
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 10
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 10

        ControlIcon {
            objectName: "noticeIcon"
            Layout.alignment: Qt.AlignVCenter
            icon: notice.icon
            size: 18
            weight: 1.7
            color: notice.tint
        }
        TextEdit {
            id: message
            objectName: "noticeText"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: qsTr(notice.text)
            color: OlvarinTheme.ink
            selectionColor: OlvarinTheme.accentSoft
            selectedTextColor: OlvarinTheme.ink
            font.pixelSize: 13
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: true
            ScriptLeading.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            objectName: "noticeSpacer"
            Layout.minimumWidth: 8
            Layout.preferredWidth: 8
        }
        Item {
            id: trailingSlot
            objectName: "noticeTrailing"
            visible: notice.trailing !== null
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: notice.trailing ? notice.trailing.implicitWidth : 0
            implicitHeight: notice.trailing ? notice.trailing.implicitHeight : 0
        }
    }
}
