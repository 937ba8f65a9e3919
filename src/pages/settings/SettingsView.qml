import QtQuick
import Olvarin.Design
import Olvarin.Session

// The Settings page. For now it only shows its title.
Item {
    id: page
    objectName: "settingsView"

    required property Dictation model
    required property GlobalShortcut shortcut
    required property LocalEngine engine
    // The appearance chooser: (value, point in the window's content) => void.
    required property var chooseAppearance

    PageTitle {
        anchors.centerIn: parent
        title: "Settings"
        textFormat: Text.PlainText
    }
}
