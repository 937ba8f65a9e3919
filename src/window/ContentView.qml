import QtQuick
import Olvarin.Design

// The main content. For now it only names the page the session shows.
Item {
    id: content
    objectName: "contentView"

    required property QtObject model

    readonly property var pageTitles: ["Home", "History", "Dictionary", "Voice tests", "Settings"]

    PageTitle {
        objectName: "pageTitle"
        anchors.centerIn: parent
        title: content.pageTitles[content.model.page] ?? ""
    }
}
