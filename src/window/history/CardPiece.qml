import QtQuick
import Olvarin.Design

// One row's share of a day card: the card's surface and border with the
// top corners rounded on the day's first row and the bottom corners on its
// last, so that the rows of a day join into one seamless card. `fill` is
// drawn inside the same corners (hover and arrival colours).
Item {
    id: piece

    property bool first: false
    property bool last: false
    property color fill: "transparent"
    // How long a change of `fill` takes.
    property int fillDuration: Motion.hover.duration
    readonly property real radius: 18
    readonly property real above: first ? 0 : radius
    readonly property real below: last ? 0 : radius

    clip: true

    Rectangle {
        y: -piece.above
        width: piece.width
        height: piece.height + piece.above + piece.below
        radius: piece.radius
        color: OlvarinTheme.card
    }
    Rectangle {
        y: -piece.above
        width: piece.width
        height: piece.height + piece.above + piece.below
        radius: piece.radius
        color: piece.fill
        Behavior on color {
            ColorAnimation { duration: piece.fillDuration; easing.type: Easing.OutCubic }
        }
    }
    Rectangle {
        y: -piece.above
        width: piece.width
        height: piece.height + piece.above + piece.below
        radius: piece.radius
        color: "transparent"
        border.width: 1
        border.color: OlvarinTheme.line
    }
}
