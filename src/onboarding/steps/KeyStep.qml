import QtQuick
import Olvarin.Design
import Olvarin.Session
import Olvarin.Onboarding
import Olvarin.Pages

// The key test: press the dictation shortcut, say a sentence, press it again.
// While the step is shown the shortcut drives this test instead of a
// dictation. The user may record another shortcut here or go back to the
// default one.
FocusScope {
    id: step

    required property OnboardingFlow flow
    required property MicrophoneMeter meter
    required property GlobalShortcut shortcut
    required property var back
    required property var next

    readonly property int test: flow.keyTest
    readonly property bool capturing: shortcut.capturing
    readonly property string keyLabel: shortcut.shortcut.label
    readonly property bool passed: test === OnboardingFlow.KeyTest.passed

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    focus: true

    Keys.onReturnPressed: buttons.pressDefault()
    Keys.onEnterPressed: buttons.pressDefault()

    KeyTestDriver {
        id: driver
        flow: step.flow
        meter: step.meter
        shortcut: step.shortcut
    }
    // While capturing, the recorder takes the window's keys for a new shortcut.
    Loader {
        objectName: "keyRecorder"
        active: step.capturing && step.enabled
        width: 0
        height: 0
        sourceComponent: ShortcutCapture {
            service: step.shortcut
            onKey: event => driver.takeCapturedKey(event)
            onCancel: driver.captureInterrupted()
        }
    }
    Component.onCompleted: driver.appear()
    Component.onDestruction: driver.disappear()
    // Left for another step: the shortcut goes back at once, while this
    // view still fades out.
    function leave() { driver.disappear() }

    function heading() {
        switch (test) {
        case OnboardingFlow.KeyTest.listening:
            return "Say “The weather is nice today”"
        case OnboardingFlow.KeyTest.spoke:
            return "Press %@ again to finish"
        case OnboardingFlow.KeyTest.passed:
            return "That’s it"
        default:
            return "Press %@"
        }
    }

    Column {
        id: content
        anchors.centerIn: parent
        width: Math.min(step.width, 480)
        spacing: 22

        StepTitle {
            objectName: "keyTitle"
            title: step.heading()
            text: qsTr(title).replace("%@", step.keyLabel)
        }
        BigKey {
            objectName: "bigKey"
            anchors.horizontalCenter: parent.horizontalCenter
            label: step.capturing ? qsTr("Press keys") : step.keyLabel
            down: driver.down
            highlighted: step.test === OnboardingFlow.KeyTest.spoke || step.capturing
            opacity: step.test === OnboardingFlow.KeyTest.listening ? 0.45 : 1
            Behavior on opacity {
                NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            PillButton {
                objectName: "resetShortcut"
                visible: !driver.atDefault && !step.capturing
                kind: PillButton.Ghost
                size: PillButton.Small
                title: "Reset to Ctrl+Alt+Space"
                onClicked: driver.resetShortcut()
            }
            PillButton {
                objectName: "changeKey"
                kind: PillButton.Ghost
                size: PillButton.Small
                title: step.capturing ? "Cancel" : "Change key"
                onClicked: step.capturing ? driver.cancelCapture() : driver.changeKey()
            }
        }
        Text {
            objectName: "captureError"
            visible: driver.captureError !== ""
            width: parent.width
            text: qsTr(driver.captureError)
            textFormat: Text.PlainText
            color: OlvarinTheme.secondary
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        StepButtons {
            id: buttons
            width: parent.width
            back: step.back
            nextTitle: "Continue"
            secondaryTitle: "Skip for now"
            secondaryAction: step.passed ? null : step.next
            next: step.passed ? step.next : null
        }
    }
}
