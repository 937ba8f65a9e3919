import QtQuick
import Olvarin.Design

// A text the user may select and copy, with the mouse or the keyboard:
// plain text that wraps.
TextEdit {
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    readOnly: true
    selectByMouse: true
    color: OlvarinTheme.ink
    selectionColor: OlvarinTheme.accentSoft
    selectedTextColor: OlvarinTheme.ink
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
