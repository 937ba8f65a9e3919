import QtQuick
import Olvarin.Design

// A one-point hairline between rows, starting `inset` points in.
Item {
    property real inset: 0

    implicitHeight: 1
    Accessible.ignored: true

    Rectangle {
        x: parent.inset
        width: Math.max(0, parent.width - parent.inset)
        height: 1
        color: OlvarinTheme.line
    }
}
