import QtQuick

// The capsule behind text fields, badges and chips: the fill inset by
// `lineWidth` over the border colour, which shows as a ring of that width.
Item {
    id: surface

    property color fill
    property color border
    property real lineWidth: 1

    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: surface.border
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: surface.lineWidth
        radius: height / 2
        color: surface.fill
    }
}
