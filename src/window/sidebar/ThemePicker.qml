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

    readonly property int count: rules.shownIds.length
    // Opening and closing move with the hover spring, a new selection with
    // the appear spring.
    readonly property var timing: rules.selectionMoved ? Motion.appear : Motion.hover

    implicitWidth: count * 38 - 2
    implicitHeight: 36

    ThemePickerState {
        id: rules
        objectName: "themePickerState"
        selection: picker.selection
        onChosen: (id, point) => picker.choose(id, point)
    }

    Behavior on implicitWidth {
        NumberAnimation { duration: picker.timing.duration; easing: picker.timing.easing }
    }

    Rectangle {
        anchors.fill: parent
        radius: 10.8
        color: OlvarinTheme.hover
        opacity: rules.open ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: picker.timing.duration; easing: picker.timing.easing } }
    }

    HoverHandler {
        onHoveredChanged: rules.open = hovered
    }

    // Every option keeps its button; the shown ones sit right-aligned in
    // their order, and one that stops being shown fades (and, unless motion
    // is reduced, shrinks towards its trailing edge) where it stood.
    Item {
        id: rightEdge
        anchors.right: parent.right
        height: parent.height
        width: 0

        // Tab goes through the options as they stand, left to right.
        PositionTabOrder {
            target: rightEdge
        }

        Repeater {
            model: rules.all
            IconButton {
                id: option
                required property var modelData
                readonly property int slot: rules.shownIds.indexOf(modelData.id)
                readonly property bool shown: slot >= 0
                readonly property bool current: modelData.id === rules.current
                property bool settled: false
                objectName: "themeOption_" + modelData.id
                size: 36
                active: current && rules.open
                enabled: shown
                visible: opacity > 0
                iconName: modelData.icon
                iconSize: 21
                iconWeight: current && rules.open ? 1.8 : 1.5
                label: modelData.label
                transformOrigin: Item.Right
                opacity: shown ? 1 : 0
                scale: shown || Motion.reduceMotion ? 1 : 0.6
                Behavior on opacity {
                    enabled: option.settled
                    NumberAnimation { duration: picker.timing.duration; easing: picker.timing.easing }
                }
                Behavior on scale {
                    enabled: option.settled
                    NumberAnimation { duration: picker.timing.duration; easing: picker.timing.easing }
                }
                Behavior on x {
                    id: move
                    enabled: option.settled
                    NumberAnimation { duration: picker.timing.duration; easing: picker.timing.easing }
                }
                Component.onCompleted: {
                    place(false)
                    settled = true
                }
                onSlotChanged: place(true)
                onXChanged: report()
                onYChanged: report()

                // A button arriving takes its place at once and then fades
                // in; one already shown moves there. (Read from the rules, not
                // from the bindings above, which may not have caught up yet.)
                property bool wasShown: false
                function place(animated) {
                    const at = rules.shownIds.indexOf(modelData.id)
                    if (at >= 0) {
                        move.enabled = animated && wasShown
                        x = -(rules.shownIds.length - at) * 38 + 2
                        move.enabled = settled
                    }
                    wasShown = at >= 0
                }
                function report() {
                    const p = option.mapToItem(null, 0, 0)
                    rules.setFrame(modelData.id, Qt.rect(p.x, p.y, width, height))
                }

                Rectangle {
                    z: -1
                    anchors.fill: parent
                    radius: 10.8
                    color: OlvarinTheme.selection
                    opacity: option.current && rules.open ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: picker.timing.duration; easing: picker.timing.easing } }
                }
                tip: Localization.language, rules.open, rules.tooltip(modelData.id)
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
