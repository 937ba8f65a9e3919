import QtQuick
import Olvarin.Design
import Olvarin.Session

// The Dictionary page. For now it only shows its title.
Item {
    id: page
    objectName: "dictionaryView"

    required property Dictation model
    required property WordDictionary dictionary

    PageTitle {
        anchors.centerIn: parent
        title: "Dictionary"
        textFormat: Text.PlainText
    }
}
