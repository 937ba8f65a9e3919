import QtQuick
import QtQuick.Templates as T
import Olvarin.Design

// One row of the house menu. A destructive item (Delete, Remove word) is
// written in the destructive colour; a disabled one is drawn faded.
T.MenuItem {
    id: item
    objectName: "popupMenuItem"

    property bool destructive: false

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 30
    leftPadding: 10
    rightPadding: 16
    font.pixelSize: 13
    opacity: enabled ? 1 : 0.42

    contentItem: Text {
        objectName: "popupMenuItemText"
        text: item.text
        textFormat: Text.PlainText
        font: item.font
        color: item.destructive ? OlvarinTheme.recording : OlvarinTheme.ink
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 160
        radius: 6
        color: item.highlighted ? OlvarinTheme.hover : "transparent"
    }
    Accessible.role: Accessible.MenuItem
    Accessible.name: text
}
