import QtQuick
import Olvarin.Design

// A quoted block: an accent bar as tall as the content beside it, dimmed
// to 0.45 when `dim` is set.
Item {
    id: quote

    property bool dim: false
    default property alias content: holder.data

    implicitHeight: holder.childrenRect.height
    opacity: dim ? 0.45 : 1

    Rectangle {
        width: 3
        height: parent.height
        radius: 1.5
        color: OlvarinTheme.accent
    }
    Item {
        id: holder
        x: 17
        width: parent.width - 17
        height: childrenRect.height
    }
}
