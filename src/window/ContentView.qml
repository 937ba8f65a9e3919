import QtQuick
import Olvarin.Design
import Olvarin.Session

// The main content. For now it only names the page the session shows.
Item {
    id: content
    objectName: "contentView"

    required property Dictation model

    PageTitle {
        objectName: "pageTitle"
        anchors.centerIn: parent
        title: content.model.rawValue(content.model.page)
    }
}
