import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The first step: the brand, the choice of interface language (which turns
// every text at once) and "Get started", which Return presses too.
FocusScope {
    id: step

    required property var next

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    focus: true

    Keys.onReturnPressed: step.next()
    Keys.onEnterPressed: step.next()

    Column {
        id: content
        anchors.centerIn: parent
        spacing: 30

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24
            VoiceFeatherMark {
                anchors.horizontalCenter: parent.horizontalCenter
                height: 120
                color: OlvarinTheme.ink
                Accessible.ignored: true
            }
            BrandWordmark {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 48
                color: OlvarinTheme.ink
            }
        }
        SegmentedPill {
            objectName: "languagePicker"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 220
            options: [{ value: "en", title: "English" }, { value: "my", title: "မြန်မာ" }]
            selection: Localization.language
            onPicked: (value) => Localization.language = value
            Accessible.name: qsTr("Language")
        }
        PillButton {
            objectName: "getStarted"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: PillButton.Primary
            size: PillButton.Large
            title: "Get started"
            onClicked: step.next()
        }
    }
}
