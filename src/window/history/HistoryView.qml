import QtQuick
import Olvarin.Design
import Olvarin.Session

// The History page. For now it only shows its title.
Item {
    id: page
    objectName: "historyView"

    required property Dictation model
    required property TranscriptHistory history

    PageTitle {
        anchors.centerIn: parent
        title: "History"
        textFormat: Text.PlainText
    }
}
