import QtQuick

// The three window buttons of a mock window.
Row {
    width: 46
    height: 10
    spacing: 6
    Accessible.ignored: true

    Repeater {
        model: ["#FF5F57", "#FEBC2E", "#28C840"]
        Rectangle {
            required property color modelData
            width: 10
            height: 10
            radius: 5
            color: modelData
        }
    }
}
