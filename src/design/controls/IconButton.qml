import QtQuick
import QtQuick.Templates as T
import Olvarin.Design

// A square icon button. `label` is the English accessible name (shown
// translated to assistive tools); `active` marks the control's own on state.
T.AbstractButton {
    id: control

    property real size: 30
    property bool active: false
    // Overrides the icon colour when set.
    property var tint: undefined
    property string iconName
    property real iconSize: 16
    property real iconWeight: 1.5
    property string label
    // The tooltip's text (translated by the caller); none when empty.
    property string tip

    readonly property bool lit: hovered || down
    readonly property color iconColor: tint !== undefined ? tint
                                       : (lit || active) ? OlvarinTheme.ink : OlvarinTheme.secondary

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    // Return and Enter press a focused button as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    padding: 0
    implicitWidth: size
    implicitHeight: size
    opacity: enabled ? 1 : 0.4
    scale: down && !Motion.reduceMotion ? 0.9 : 1
    text: qsTr(label)
    Accessible.role: Accessible.Button
    Accessible.name: text

    Behavior on scale {
        NumberAnimation { duration: Motion.press.duration; easing: Motion.press.easing }
    }

    HoverTip {
        text: control.tip
        shown: control.hovered
    }

    background: Rectangle {
        objectName: "iconButtonBackground"
        Accessible.ignored: true
        radius: 0.3 * control.size
        color: control.lit && !control.active ? OlvarinTheme.hover : "transparent"
        // The keyboard's place: a ring while focused from the keyboard.
        border.width: control.visualFocus ? 2 : 0
        border.color: OlvarinTheme.accent
        Behavior on color { ColorAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }
    }

    contentItem: Item {
        ControlIcon {
            objectName: "iconButtonIcon"
            anchors.centerIn: parent
            icon: control.iconName
            size: control.iconSize
            weight: control.iconWeight
            color: control.iconColor
        }
    }
}
