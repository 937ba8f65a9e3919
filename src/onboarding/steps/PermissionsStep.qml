import QtQuick
import QtQuick.Controls
import Olvarin.Design
import Olvarin.PageShared
import Olvarin.Onboarding

// "Hear and type": the microphone (needed to go on) and desktop
// accessibility (needed to type into other applications, may be skipped),
// asked again every second so a change made in the desktop's settings shows
// by itself. When accessibility has just come on, the window comes forward.
FocusScope {
    id: step

    // Opens the microphone's settings; turns desktop accessibility on.
    required property var allowMicrophone
    required property var allowAccessibility
    required property var back
    required property var next

    readonly property bool microphone: Permissions.microphone
    readonly property bool insertion: Permissions.accessibility

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    focus: true

    Keys.onReturnPressed: buttons.pressDefault()
    Keys.onEnterPressed: buttons.pressDefault()

    onInsertionChanged: {
        if (insertion && Window.window) {
            Window.window.raise()
            Window.window.requestActivate()
        }
    }

    Timer {
        interval: 1000
        repeat: true
        running: true
        onTriggered: Permissions.refresh()
    }
    Component.onCompleted: Permissions.refresh()

    component PermissionRow: Item {
        id: row
        property string symbol
        property color tint
        property string title
        property bool granted
        property var action

        width: parent ? parent.width : 0
        height: 52

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Rectangle {
                width: 26
                height: 26
                radius: 6
                color: row.tint
                anchors.verticalCenter: parent.verticalCenter
                ControlIcon {
                    anchors.centerIn: parent
                    icon: row.symbol
                    size: 15
                    weight: 1.8
                    color: "white"
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(row.title)
                textFormat: Text.PlainText
                color: OlvarinTheme.ink
                font.pixelSize: 14
                font.weight: Font.Medium
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            ApplicationIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                // The product's name, never translated.
                text: "Olvarin"
                textFormat: Text.PlainText
                color: OlvarinTheme.secondary
                font.pixelSize: 13
            }
            // Shows the permission; turning it on asks for it.
            SettingSwitch {
                objectName: "permissionSwitch"
                anchors.verticalCenter: parent.verticalCenter
                on: row.granted
                label: row.title
                onSwitched: value => {
                    if (value && !row.granted)
                        row.action()
                }
            }
        }
    }

    Column {
        id: content
        anchors.centerIn: parent
        width: Math.min(step.width, 480)
        spacing: 28

        StepTitle {
            title: "Hear and type"
        }
        CardSurface {
            objectName: "permissionsCard"
            width: parent.width
            height: rows.implicitHeight
            radius: 12
            Column {
                id: rows
                width: parent.width
                PermissionRow {
                    objectName: "microphoneRow"
                    symbol: "mic"
                    tint: Qt.rgba(1, 0.58, 0, 1)
                    title: "Microphone"
                    granted: step.microphone
                    action: step.allowMicrophone
                }
                RowDivider {
                    width: parent.width
                    inset: 52
                }
                PermissionRow {
                    objectName: "accessibilityRow"
                    symbol: "accessibility"
                    tint: Qt.rgba(0, 0.48, 1, 1)
                    title: "Accessibility"
                    granted: step.insertion
                    action: step.allowAccessibility
                }
            }
        }
        StepButtons {
            id: buttons
            width: parent.width
            back: step.back
            nextTitle: "Continue"
            nextEnabled: step.microphone
            secondaryTitle: "Skip for now"
            secondaryAction: step.microphone && !step.insertion ? step.next : null
            next: step.next
        }
    }
}
