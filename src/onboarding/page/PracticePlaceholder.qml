import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// Stands in for the practice step until it is built: the step's title and
// the flow's actions.
FocusScope {
    id: step

    required property var back
    required property var next

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    focus: true

    Keys.onReturnPressed: buttons.pressDefault()
    Keys.onEnterPressed: buttons.pressDefault()

    Column {
        id: content
        anchors.centerIn: parent
        width: Math.min(step.width, 680)
        spacing: 28
        StepTitle {
            title: "Try it"
        }
        StepButtons {
            id: buttons
            width: parent.width
            back: step.back
            nextTitle: "Continue"
            next: step.next
        }
    }
}
