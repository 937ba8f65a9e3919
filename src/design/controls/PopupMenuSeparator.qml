import QtQuick
import QtQuick.Templates as T
import Olvarin.Design

// The line between groups of the house menu.
T.MenuSeparator {
    implicitWidth: 160
    implicitHeight: 9
    topPadding: 4
    bottomPadding: 4
    contentItem: Rectangle {
        implicitHeight: 1
        color: OlvarinTheme.line
    }
}
