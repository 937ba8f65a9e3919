import QtQuick
import Olvarin.Design
import Olvarin.Session
import Olvarin.Window

// The Home page. For now it only shows its title.
Item {
    id: page
    objectName: "homeView"

    required property Dictation model
    required property TranscriptHistory history
    required property GlobalShortcut shortcut
    required property LocalEngine engine
    required property SmartFormatter formatter
    // The window's art theme ("" until the window has picked one).
    required property ArtTheme art

    PageTitle {
        anchors.centerIn: parent
        title: "Home"
        textFormat: Text.PlainText
    }
}
