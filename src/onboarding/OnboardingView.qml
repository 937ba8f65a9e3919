import QtQuick
import Olvarin.Design
import Olvarin.Session

// The first-run flow. For now a single step that finishes it.
Item {
    id: onboarding
    objectName: "onboardingView"

    required property Dictation model
    // Called once the flow is over.
    required property var finish

    Column {
        anchors.centerIn: parent
        spacing: 24

        BrandMark {
            anchors.horizontalCenter: parent.horizontalCenter
            height: 40
        }
        PillButton {
            objectName: "finishOnboarding"
            anchors.horizontalCenter: parent.horizontalCenter
            size: PillButton.Large
            title: "Get started"
            onClicked: onboarding.finish()
        }
    }
}
