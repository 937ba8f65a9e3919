import QtQuick
import Olvarin.Design
import Olvarin.Window

// A transcript as the user may select and copy it: plain text, 15 points,
// five points between lines.
TextEdit {
    id: body
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    readOnly: true
    selectByMouse: true
    color: OlvarinTheme.ink
    selectionColor: OlvarinTheme.accentSoft
    selectedTextColor: OlvarinTheme.ink
    font.pixelSize: 15
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    TextClamp {
        target: body
        lines: 1000000
        spacing: 5
    }
}
