import QtQuick
import Olvarin.Design

// A page's title in the display font; shrinks to 80 % before it is cut off.
Text {

    property string title

    text: qsTr(title)
    textFormat: Text.PlainText
    color: OlvarinTheme.ink
    font.family: OlvarinTheme.displayFamily
    font.weight: Font.DemiBold
    font.pixelSize: 34
    font.letterSpacing: -0.6
    maximumLineCount: 1
    elide: Text.ElideRight
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: Math.ceil(34 * 0.8)
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
