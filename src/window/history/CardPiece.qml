import QtQuick
import Olvarin.Design

// One row's share of a day card: the card's surface and border with the
// top corners rounded on the day's first row and the bottom corners on its
// last, so that the rows of a day join into one seamless card. The hover
// and arrival colours are drawn inside the same corners; the arrival colour
// wins, arrives quickly and, when the arrival is over, fades out over 0.6 s.
Item {
    id: piece

    property bool first: false
    property bool last: false
    property bool hovered: false
    property bool arrived: false
    readonly property real radius: 18
    readonly property real above: first ? 0 : radius
    readonly property real below: last ? 0 : radius

    clip: true

    component Shape: Rectangle {
        y: -piece.above
        width: piece.width
        height: piece.height + piece.above + piece.below
        radius: piece.radius
    }

    Shape {
        color: OlvarinTheme.card
    }
    Shape {
        objectName: "hoverFill"
        color: Qt.rgba(OlvarinTheme.field.r, OlvarinTheme.field.g, OlvarinTheme.field.b, 0.6)
        opacity: piece.hovered && !piece.arrived ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing }
        }
    }
    Shape {
        id: arrival
        objectName: "arrivalFill"
        color: OlvarinTheme.accentSoft
        opacity: 0

        states: State {
            name: "arrived"
            when: piece.arrived
            PropertyChanges { target: arrival; opacity: 1 }
        }
        transitions: [
            Transition {
                to: "arrived"
                NumberAnimation { property: "opacity"; duration: Motion.reduced.duration; easing: Motion.reduced.easing }
            },
            Transition {
                from: "arrived"
                NumberAnimation { property: "opacity"; duration: 600; easing: Motion.reduced.easing }
            }
        ]
    }
    Shape {
        color: "transparent"
        border.width: 1
        border.color: OlvarinTheme.line
    }
}
