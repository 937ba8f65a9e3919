import QtQuick
import Olvarin.Design
import Olvarin.Onboarding
import Olvarin.VoiceTests

// The sharing question: what sharing means and what is shared, answered with
// "Count me in" or "Maybe later". Consent is never the default: Return does
// nothing here, only a click or Space on a focused button answers.
FocusScope {
    id: step

    required property ImprovementSharing sharing
    required property var back
    required property var next

    readonly property bool practiceHeld: sharing.heldCount > 0

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    focus: true

    Keys.onReturnPressed: (event) => event.accepted = true
    Keys.onEnterPressed: (event) => event.accepted = true

    Column {
        id: content
        anchors.centerIn: parent
        width: Math.min(step.width, 680)
        spacing: 30

        Column {
            width: parent.width
            spacing: 14
            StepTitle {
                title: "Help us improve"
            }
            Text {
                objectName: "improveExplanation"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 600)
                text: step.practiceHeld
                      ? qsTr("There’s very little recorded Burmese speech, so voice tools still struggle with it. The takes you just did are included.\nThe more Burmese speakers share, the better it gets for all of us.")
                      : qsTr("There’s very little recorded Burmese speech, so voice tools still struggle with it.\nThe more Burmese speakers share, the better it gets for all of us.")
                textFormat: Text.PlainText
                color: OlvarinTheme.secondary
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                ScriptLeading.size: 16
            }
        }
        SharedPair {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            text: qsTr("Turn it off, or delete what you shared, in Settings anytime.")
            textFormat: Text.PlainText
            color: OlvarinTheme.tertiary
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            ScriptLeading.size: 13
        }
        Item {
            width: parent.width
            height: buttons.implicitHeight + 6
            StepButtons {
                id: buttons
                y: 6
                width: parent.width
                back: step.back
                nextTitle: "Count me in"
                secondaryTitle: "Maybe later"
                secondaryAction: function() {
                    step.sharing.answer(false)
                    step.next()
                }
                next: function() {
                    step.sharing.answer(true)
                    step.next()
                }
            }
        }
    }
}
