import QtQuick
import QtQuick.Templates as T
import Olvarin.Design

// A text link in the accent ink; `title` is shown translated.
T.AbstractButton {
    id: control

    property string title

    text: qsTr(title)
    focusPolicy: Qt.TabFocus
    // Return and Enter press a focused button as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    padding: 0
    font.pixelSize: 12
    font.weight: Font.DemiBold
    implicitWidth: contentItem.implicitWidth
    implicitHeight: contentItem.implicitHeight
    opacity: !enabled ? 0.4 : down ? 0.6 : 1
    Accessible.role: Accessible.Link
    Accessible.name: text

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: OlvarinTheme.accentInk
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
