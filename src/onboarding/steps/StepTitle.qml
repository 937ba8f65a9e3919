import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The large centred heading of an onboarding step. `title` is an English
// interface text; it is shown translated.
Text {
    property string title

    width: parent ? parent.width : implicitWidth
    text: qsTr(title)
    textFormat: Text.PlainText
    color: OlvarinTheme.ink
    font.family: OlvarinTheme.displayFamily
    font.weight: Font.DemiBold
    font.pixelSize: 34
    font.letterSpacing: -0.6
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    ScriptLeading.size: 34
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
