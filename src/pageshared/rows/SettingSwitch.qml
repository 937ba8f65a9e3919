import QtQuick
import QtQuick.Controls
import Olvarin.Design

// The switch of a setting row: the accent track when on, a white knob, the
// translated label as its accessible name (not shown). It shows `on` and
// reports the user's flips through `switched`; the owner changes `on`.
Switch {
    id: control

    property bool on: false
    property string label

    signal switched(bool on)

    checked: on
    padding: 0
    spacing: 0
    implicitWidth: 38
    implicitHeight: 22
    text: qsTr(label)
    opacity: enabled ? 1 : 0.42
    Accessible.name: text

    onToggled: {
        const wanted = checked
        checked = Qt.binding(() => control.on)
        control.switched(wanted)
    }

    contentItem: null
    indicator: Rectangle {
        implicitWidth: 38
        implicitHeight: 22
        radius: height / 2
        color: control.checked ? OlvarinTheme.accent : OlvarinTheme.line
        Behavior on color { ColorAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }

        Rectangle {
            width: 18
            height: 18
            radius: 9
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.08)
            Behavior on x { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
        }
    }
}
