import QtQuick
import Olvarin.Design

// A small heading inside a row ("Original", "Current").
Text {
    property string title
    text: qsTr(title)
    textFormat: Text.PlainText
    color: OlvarinTheme.secondary
    font.pixelSize: 12
    font.weight: Font.DemiBold
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
