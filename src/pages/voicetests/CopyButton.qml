import QtQuick
import QtQuick.Controls
import Olvarin.Design
import Olvarin.VoiceTestsPage

// Copies a text to the clipboard; a drawn check confirms it for 1.6 s when
// the clipboard took the text.
Item {
    id: copy
    objectName: "copyButton"

    property string text
    readonly property bool copied: confirmation.copied

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    signal clicked()
    onClicked: confirmation.press(copy.text)

    CopyConfirmation {
        id: confirmation
    }

    IconButton {
        id: button
        anchors.fill: parent
        size: 26
        label: "Copy"
        tip: qsTr("Copy")
        onClicked: copy.clicked()
    }

    ControlIcon {
        anchors.centerIn: parent
        icon: "copy"
        size: 16
        weight: 1.5
        color: button.lit ? OlvarinTheme.ink : OlvarinTheme.secondary
        opacity: copy.copied ? 0 : 1
        scale: copy.copied ? 0.5 : 1
        Behavior on opacity { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
        Behavior on scale { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
    }
    // The check leaves as the icon comes back: it stays until it has faded.
    Loader {
        anchors.centerIn: parent
        active: copy.copied || opacity > 0
        opacity: copy.copied ? 1 : 0
        scale: copy.copied ? 1 : 0.5
        Behavior on opacity { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
        Behavior on scale { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
        sourceComponent: DrawnCheck {
            objectName: "copyCheck"
            size: 16
            color: OlvarinTheme.positive
        }
    }
}
