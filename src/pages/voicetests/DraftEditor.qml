import QtQuick
import QtQuick.Controls
import Olvarin.Design

// The framed multi-line editor for the exact words of a take; the caller
// owns the text.
Item {
    id: editor
    objectName: "draftEditor"

    property alias text: area.text
    property real minHeight: 80
    property real size: 14
    property string accessibleName

    implicitHeight: Math.max(minHeight, area.implicitHeight) + 20
    implicitWidth: 300

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: OlvarinTheme.field
        border.width: 1
        border.color: OlvarinTheme.line
    }
    TextArea {
        id: area
        objectName: "draftArea"
        anchors.fill: parent
        anchors.margins: 10
        padding: 0
        background: null
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        font.pixelSize: editor.size
        color: OlvarinTheme.ink
        selectionColor: OlvarinTheme.accent
        enabled: editor.enabled
        Accessible.name: editor.accessibleName
    }
}
