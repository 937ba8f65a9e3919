import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Session
import Olvarin.VoiceTestsPage

// The last row of the prompt card: record a guided take of the current
// prompt, follow it while it records, and the ways out of a busy session or
// a failed save. One of four states, chosen by the locks.
Item {
    id: controls
    objectName: "guidedTakeControls"

    required property Dictation model
    required property VoiceTestLocks locks
    required property GuidedRecorder recorder

    readonly property int state: locks.takeControls

    implicitHeight: Math.max(40, stack.implicitHeight) + 24

    component Hint: Text {
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: OlvarinTheme.secondary
    }

    Item {
        id: stack
        x: 16
        y: 12
        width: controls.width - 32
        height: controls.height - 24
        implicitHeight: Math.max(recording.implicitHeight, ready.implicitHeight)

        RowLayout {
            id: recording
            objectName: "recordingState"
            anchors.fill: parent
            spacing: 12
            visible: controls.state === VoiceTestLocks.Recording
            PillButton {
                objectName: "finishButton"
                kind: PillButton.Dark
                size: PillButton.Large
                title: "Finish"
                iconName: "stop"
                iconSize: 18
                onClicked: controls.model.stop()
            }
            StatusDot {
                color: OlvarinTheme.recording
                pulsing: recording.visible
            }
            LiveVoiceWave {
                voice: controls.model.voice
                mode: LiveVoiceWave.Listening
                bars: 21
                barWidth: 3
                spacing: 3
                paused: !recording.visible
                color: OlvarinTheme.ink
                implicitWidth: 21 * 3 + 20 * 3
                implicitHeight: 26
            }
            Text {
                objectName: "takeClock"
                textFormat: Text.PlainText
                text: Localization.language, Localization.clockTime(controls.model.elapsed)
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: OlvarinTheme.secondary
            }
            Item { Layout.fillWidth: true }
            PillButton {
                objectName: "cancelTake"
                kind: PillButton.Ghost
                title: "Cancel take"
                onClicked: controls.model.cancel()
            }
        }

        RowLayout {
            objectName: "saveFailedState"
            anchors.fill: parent
            spacing: 12
            visible: controls.state === VoiceTestLocks.SaveFailed
            PillButton {
                objectName: "retrySaving"
                kind: PillButton.Primary
                size: PillButton.Large
                title: "Retry saving"
                onClicked: controls.model.retryGuidedSave()
            }
            PillButton {
                objectName: "discardTake"
                kind: PillButton.Soft
                title: "Discard take"
                onClicked: controls.model.cancel()
            }
            Item { Layout.fillWidth: true }
        }

        RowLayout {
            objectName: "busyState"
            anchors.fill: parent
            spacing: 12
            visible: controls.state === VoiceTestLocks.Busy
            Spinner {
                size: 16
                color: OlvarinTheme.secondary
            }
            Text {
                textFormat: Text.PlainText
                text: controls.model.status
                font.pixelSize: 13
                color: OlvarinTheme.secondary
            }
            Item { Layout.fillWidth: true }
            PillButton {
                objectName: "busyCancel"
                kind: PillButton.Soft
                title: controls.locks.busyButtonTitle
                onClicked: controls.model.cancel()
            }
        }

        RowLayout {
            id: ready
            objectName: "readyState"
            anchors.fill: parent
            spacing: 12
            visible: controls.state === VoiceTestLocks.Ready
            PillButton {
                objectName: "recordButton"
                kind: PillButton.Primary
                size: PillButton.Large
                title: controls.recorder.recordTitle
                iconName: "mic"
                iconSize: 18
                enabled: controls.locks.recordEnabled
                onClicked: controls.model.startGuidedTake(controls.recorder.prompt)
            }
            Item { Layout.fillWidth: true }
            RowLayout {
                spacing: 6
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Return to finish, Escape to cancel")
                KeyCap { label: "Return" }
                Hint { text: qsTr("finish") }
                Item { implicitWidth: 0 }
                KeyCap { label: "Esc" }
                Hint { text: qsTr("cancel") }
            }
        }
    }
}
