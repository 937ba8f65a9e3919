import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The closing step: where dictation works, the three keys of a dictation and
// the button that ends the onboarding, which Return presses too.
FocusScope {
    id: step

    // The dictation shortcut as it is displayed, "Fn" or a combination.
    required property string shortcutLabel
    required property var finish

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    focus: true

    Keys.onReturnPressed: step.finish()
    Keys.onEnterPressed: step.finish()

    component Key: Row {
        id: key
        property string label
        property string caption
        spacing: 7
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ", " + qsTr(caption)
        KeyCap {
            anchors.verticalCenter: parent.verticalCenter
            label: key.label
            Accessible.ignored: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(key.caption)
            textFormat: Text.PlainText
            color: OlvarinTheme.secondary
            font.pixelSize: 13
            Accessible.ignored: true
        }
    }

    Column {
        id: content
        anchors.centerIn: parent
        width: Math.min(step.width, 680)
        spacing: 28

        EverywhereStrip {
            objectName: "everywhereStrip"
            anchors.horizontalCenter: parent.horizontalCenter
        }
        StepTitle {
            title: "Works in every app"
        }
        Rectangle {
            objectName: "doneKeys"
            anchors.horizontalCenter: parent.horizontalCenter
            width: keys.implicitWidth + 48
            height: keys.implicitHeight + 32
            radius: height / 2
            color: OlvarinTheme.panel
            Row {
                id: keys
                anchors.centerIn: parent
                spacing: 22
                Key {
                    objectName: "dictateKey"
                    label: step.shortcutLabel
                    caption: "Dictate"
                }
                Key {
                    label: "Return"
                    caption: "Finish"
                }
                Key {
                    label: "Esc"
                    caption: "Cancel"
                }
            }
        }
        PillButton {
            objectName: "startUsing"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: PillButton.Primary
            size: PillButton.Large
            title: "Start using Olvarin"
            onClicked: step.finish()
        }
    }
}
