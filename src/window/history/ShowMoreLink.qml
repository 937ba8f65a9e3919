import QtQuick
import QtQuick.Templates as T
import Olvarin.Design

// "Show more" with a down chevron, or "Show less" with an up one.
T.AbstractButton {
    id: link

    property bool expanded: false

    text: expanded ? qsTr("Show less") : qsTr("Show more")
    focusPolicy: Qt.TabFocus
    // Return and Enter press a focused button as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    padding: 0
    font.pixelSize: 12
    font.weight: Font.DemiBold
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    opacity: down ? 0.6 : 1
    Accessible.role: Accessible.Link
    Accessible.name: text

    contentItem: Item {}

    Row {
        id: row
        spacing: 3
        Text {
            objectName: "showMoreTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: link.text
            textFormat: Text.PlainText
            font: link.font
            color: OlvarinTheme.accentInk
        }
        ControlIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: link.expanded ? "chevronUp" : "chevronDown"
            size: 14
            weight: 2
            color: OlvarinTheme.accentInk
        }
    }
}
