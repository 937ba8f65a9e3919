import QtQuick
import Olvarin.Design
import Olvarin.Session

// The voice tests page. For now it only shows its title.
Item {
    id: page
    objectName: "testRecordingsView"

    required property Dictation model
    required property TestStore tests

    PageTitle {
        anchors.centerIn: parent
        title: "Voice tests"
        textFormat: Text.PlainText
    }
}
