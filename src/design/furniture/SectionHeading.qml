import QtQuick
import Olvarin.Design

// The heading above a group of cards or rows.
Text {
    property string title

    text: qsTr(title)
    textFormat: Text.PlainText
    color: OlvarinTheme.secondary
    font.pixelSize: 15
    font.weight: Font.DemiBold
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
