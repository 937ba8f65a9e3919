import QtQuick
import QtQuick.Layouts
import Olvarin.Design

// An error line under the setting row it concerns, its icon starting where
// that row's text column starts. The message is an English text, shown
// translated.
Item {
    id: message
    objectName: "settingMessage"

    property string text

    implicitWidth: 68 + 17 + 10 + body.implicitWidth + 16
    implicitHeight: Math.max(body.implicitHeight, icon.y + icon.height - body.y) + 24
    // Fills the width of the card it sits in.
    Layout.fillWidth: true

    ControlIcon {
        id: icon
        objectName: "settingMessageIcon"
        x: 68
        // The icon's bottom edge sits 3 points below the text's first baseline.
        y: Math.max(12, body.y + body.baselineOffset + 3 - height)
        icon: "alertCircle"
        size: 17
        weight: 1.7
        color: OlvarinTheme.recording
    }

    TextEdit {
        id: body
        objectName: "settingMessageText"
        x: icon.x + icon.width + 10
        y: 12
        width: Math.max(0, message.width - x - 16)
        text: qsTr(message.text)
        textFormat: TextEdit.PlainText
        color: OlvarinTheme.ink
        selectionColor: OlvarinTheme.accentSoft
        selectedTextColor: OlvarinTheme.ink
        font.pointSize: 12.5 * 0.75
        wrapMode: TextEdit.Wrap
        readOnly: true
        selectByMouse: true
        activeFocusOnPress: false
        ScriptLeading.size: 12.5
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
