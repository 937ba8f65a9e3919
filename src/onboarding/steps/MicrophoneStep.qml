import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The microphone check: which input is listening, a way to the desktop's
// sound settings, and the live level; once speech is heard the title says so
// and the flow moves on by itself a moment later.
FocusScope {
    id: step

    required property OnboardingFlow flow
    required property MicrophoneMeter meter
    required property var openSoundInput
    required property var back
    required property var next

    readonly property bool heard: flow.micHeard

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    focus: true

    Keys.onReturnPressed: buttons.pressDefault()
    Keys.onEnterPressed: buttons.pressDefault()

    MicrophoneCheck {
        flow: step.flow
        meter: step.meter
    }

    Column {
        id: content
        anchors.centerIn: parent
        width: Math.min(step.width, 480)
        spacing: 22

        StepTitle {
            objectName: "microphoneTitle"
            title: step.heard ? "We hear you" : "Say “hello”"
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            ControlIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: "mic"
                size: 14
                weight: 1.5
                color: OlvarinTheme.tertiary
            }
            Text {
                objectName: "deviceName"
                anchors.verticalCenter: parent.verticalCenter
                text: step.meter.deviceName
                textFormat: Text.PlainText
                color: OlvarinTheme.secondary
                font.pixelSize: 13
            }
            LinkButton {
                objectName: "changeInput"
                anchors.verticalCenter: parent.verticalCenter
                title: "Change"
                onClicked: step.openSoundInput()
            }
        }
        StepButtons {
            id: buttons
            width: parent.width
            back: step.back
            nextTitle: "Continue"
            secondaryTitle: "Skip for now"
            secondaryAction: step.heard ? null : step.next
            next: step.heard ? step.next : null
        }
    }
}
