import QtQuick
import QtQuick.Controls
import Olvarin.Design
import Olvarin.Window

// Chooses the "system", "light" or "dark" appearance. Closed it shows the
// current option; on hover (or a click on it) the other two slide in to its
// left. A choice reports the centre of the clicked option in the window's
// content coordinates.
Item {
    id: picker
    objectName: "themePicker"

    property string selection: "system"
    // (id, point) => void
    property var choose: (id, point) => {}

    implicitWidth: row.implicitWidth
    implicitHeight: 36

    ThemePickerState {
        id: rules
        objectName: "themePickerState"
        selection: picker.selection
        onChosen: (id, point) => picker.choose(id, point)
    }

    Behavior on implicitWidth {
        NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing }
    }

    Rectangle {
        anchors.fill: parent
        radius: 10.8
        color: OlvarinTheme.hover
        opacity: rules.open ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }
    }

    HoverHandler {
        onHoveredChanged: rules.open = hovered
    }

    Row {
        id: row
        anchors.right: parent.right
        spacing: 2
        Repeater {
            model: rules.shown
            IconButton {
                id: option
                required property var modelData
                readonly property bool current: modelData.id === rules.current
                objectName: "themeOption_" + modelData.id
                size: 36
                active: current && rules.open
                iconName: modelData.icon
                iconSize: 21
                iconWeight: current && rules.open ? 1.8 : 1.5
                label: modelData.label
                transformOrigin: Item.Right
                opacity: 0
                scale: Motion.reduceMotion ? 1 : 0.6
                Component.onCompleted: {
                    opacity = 1
                    scale = 1
                    report()
                }
                Behavior on opacity { NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }
                Behavior on scale { NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }
                onXChanged: report()
                onYChanged: report()

                function report() {
                    const p = option.mapToItem(null, 0, 0)
                    rules.setFrame(modelData.id, Qt.rect(p.x, p.y, width, height))
                }

                Rectangle {
                    z: -1
                    anchors.fill: parent
                    radius: 10.8
                    visible: option.current && rules.open
                    color: OlvarinTheme.selection
                }
                ToolTip.visible: hovered
                ToolTip.delay: 700
                ToolTip.text: Localization.language, rules.open, rules.tooltip(modelData.id)
                onClicked: {
                    report()
                    rules.pick(modelData.id)
                }
            }
        }
    }

    Accessible.role: Accessible.Slider
    Accessible.name: qsTr("Theme")
    Accessible.description: qsTr(rules.currentLabel)
    Accessible.onIncreaseAction: picker.choose(rules.stepped(1), rules.center(rules.current))
    Accessible.onDecreaseAction: picker.choose(rules.stepped(-1), rules.center(rules.current))
}
