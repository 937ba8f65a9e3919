import QtQuick
import Olvarin.Design

// An interface icon inside a control: the named drawing of the icon set at
// the given size and stroke weight. Hidden from accessibility; the control
// carries the label.
Item {
    id: slot

    property string icon
    property real size: 16
    property real weight: 1.5
    property color color: OlvarinTheme.ink

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    // The icon set lives in its own part of the module; the slot stays an
    // empty square in a build without it.
    Component.onCompleted: {
        try {
            Qt.createQmlObject("import Olvarin.Design\nAppIcon { anchors.fill: parent; icon: parent.icon; "
                               + "size: parent.size; weight: parent.weight; color: parent.color }", slot)
        } catch (error) {
        }
    }
}
