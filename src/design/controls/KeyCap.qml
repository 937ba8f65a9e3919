import QtQuick
import Olvarin.Design

// A key as printed on a keyboard; the label is shown as given.
Item {
    id: cap

    property string label
    readonly property string accessibleName: qsTr("Key ") + label

    implicitWidth: Math.max(28, caption.implicitWidth + 16)
    implicitHeight: 24
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleName

    Rectangle {
        // The cap's one-point drop shadow.
        anchors.fill: parent
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        radius: 7
        color: Qt.rgba(0, 0, 0, 0.06)
    }
    Rectangle {
        anchors.fill: parent
        radius: 7
        color: OlvarinTheme.card
        border.width: 1
        border.color: OlvarinTheme.line
    }
    Text {
        id: caption
        anchors.centerIn: parent
        text: cap.label
        textFormat: Text.PlainText
        color: OlvarinTheme.ink
        font.pixelSize: 12
        font.weight: Font.DemiBold
        Accessible.ignored: true
    }
}
