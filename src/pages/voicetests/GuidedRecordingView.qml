import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.PageShared
import Olvarin.Session
import Olvarin.VoiceTests
import Olvarin.VoiceTestsPage

// The guided mode of the voice-tests page: one prompt of a Burmese pack at a
// time, its takes, and the review of the chosen take.
ColumnLayout {
    id: view
    objectName: "guidedRecordingView"

    required property Dictation model
    required property TestRecordings tests
    required property GuidedPlaces places
    required property VoiceTestLocks locks

    readonly property alias recorder: recorder
    // The review card, which the page scrolls to.
    readonly property Item reviewCard: reviewLoader.item

    spacing: 16

    GuidedRecorder {
        id: recorder
        store: view.tests
        places: view.places
        session: view.model
        locked: view.locks.guidedLocked
        latestSaved: view.model.latestGuidedRecordingId
    }

    RowLayout {
        objectName: "packHeader"
        spacing: 10
        Layout.fillWidth: true
        SegmentedPill {
            objectName: "packSwitch"
            enabled: !view.locks.guidedLocked
            selection: recorder.trainingPack
            options: [{ value: true, title: "Training · 60" }, { value: false, title: "Test · 25" }]
            onPicked: value => recorder.trainingPack = value
            Accessible.name: qsTr("Recording set")
        }
        InfoButton {
            objectName: "packInfo"
            text: recorder.infoText
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
        RowLayout {
            objectName: "progress"
            spacing: 8
            Accessible.role: Accessible.ProgressBar
            Accessible.name: recorder.progressLabel
            Rectangle {
                implicitWidth: 90
                implicitHeight: 6
                radius: 3
                color: OlvarinTheme.field
                Rectangle {
                    objectName: "progressFill"
                    height: parent.height
                    radius: 3
                    color: OlvarinTheme.accent
                    width: Math.max(parent.width * recorder.reviewedFraction, 6)
                    opacity: recorder.reviewedCount > 0 ? 1 : 0
                    Behavior on width { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
                }
            }
            Text {
                objectName: "progressCount"
                textFormat: Text.PlainText
                text: recorder.progressText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: OlvarinTheme.secondary
            }
        }
    }

    Item {
        objectName: "promptCard"
        Layout.fillWidth: true
        implicitHeight: promptColumn.implicitHeight
        CardSurface {
            anchors.fill: parent
            radius: 18
        }
        ColumnLayout {
            id: promptColumn
            width: parent.width
            spacing: 0
            RowLayout {
                spacing: 6
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                PickerBox {
                    objectName: "promptPicker"
                    enabled: !view.locks.guidedLocked
                    model: recorder.promptRows
                    currentIndex: recorder.index
                    Accessible.name: qsTr("Prompt")
                    onActivated: position => recorder.changePrompt(position)
                }
                Item { Layout.fillWidth: true }
                IconButton {
                    objectName: "previousPrompt"
                    size: 32
                    iconName: "chevronLeft"
                    iconSize: 18
                    iconWeight: 1.8
                    label: "Previous prompt"
                    enabled: !recorder.atFirst && !view.locks.guidedLocked
                    tip: qsTr("Previous")
                    onClicked: recorder.changePrompt(recorder.index - 1)
                }
                IconButton {
                    objectName: "nextPrompt"
                    size: 32
                    iconName: "chevronRight"
                    iconSize: 18
                    iconWeight: 1.8
                    label: "Next prompt"
                    enabled: !recorder.atLast && !view.locks.guidedLocked
                    tip: qsTr("Next")
                    onClicked: recorder.changePrompt(recorder.index + 1)
                }
            }
            RowDivider { Layout.fillWidth: true }
            // A new prompt replaces the text and its instruction.
            BlurReplace {
                objectName: "promptArea"
                key: recorder.promptId
                Layout.fillWidth: true
                Layout.margins: 22
                implicitHeight: promptTexts.implicitHeight
                ColumnLayout {
                    id: promptTexts
                    width: parent.width
                    spacing: 18
                    SelectableText {
                        id: promptText
                        objectName: "promptText"
                        text: recorder.promptText
                        Layout.fillWidth: true
                        font.pixelSize: 26
                        ScriptLeading.size: 26
                        Accessible.description: recorder.promptHint
                    }
                    Text {
                        objectName: "instruction"
                        textFormat: Text.PlainText
                        text: recorder.instruction
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        font.pixelSize: 14
                        lineHeightMode: Text.FixedHeight
                        lineHeight: Math.ceil(font.pixelSize * 1.6) + 5
                        color: OlvarinTheme.secondary
                    }
                }
            }
            RowDivider { Layout.fillWidth: true }
            GuidedTakeControls {
                Layout.fillWidth: true
                model: view.model
                locks: view.locks
                recorder: view.recorder
            }
        }
    }

    Notice {
        objectName: "storeError"
        visible: view.tests.error !== ""
        Layout.fillWidth: true
        text: view.tests.error
        icon: "alertCircle"
        tint: OlvarinTheme.recording
    }

    Loader {
        id: reviewLoader
        Layout.fillWidth: true
        sourceComponent: recorder.selectedTakeId === "" ? hint : review
    }

    Component {
        id: hint
        Rectangle {
            objectName: "reviewHint"
            implicitHeight: hintText.implicitHeight + 36
            radius: 18
            color: OlvarinTheme.panel
            Text {
                id: hintText
                x: 18
                y: 18
                width: parent.width - 36
                text: "အသံသွင်းပြီးရင် ပြန်နားထောင်ပြီး တကယ်ပြောခဲ့တဲ့စာကို ဒီနေရာမှာ စစ်ပြင်နိုင်ပါတယ်။"
                wrapMode: Text.Wrap
                font.pixelSize: 14
                lineHeightMode: Text.FixedHeight
                lineHeight: Math.ceil(font.pixelSize * 1.6) + 6
                color: OlvarinTheme.secondary
            }
        }
    }

    Component {
        id: review
        Item {
            objectName: "guided-review"
            implicitHeight: reviewColumn.implicitHeight + 36
            CardSurface {
                anchors.fill: parent
                radius: 18
            }
            ColumnLayout {
                id: reviewColumn
                x: 18
                y: 18
                width: parent.width - 36
                spacing: 14
                RowLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 3
                        Text {
                            text: qsTr("Review")
                            font.family: OlvarinTheme.displayFamily
                            font.weight: Font.DemiBold
                            font.pixelSize: 18
                            color: OlvarinTheme.ink
                            Accessible.role: Accessible.Heading
                        }
                        Text {
                            objectName: "reviewMeta"
                            textFormat: Text.PlainText
                            text: Formats.locale, Formats.skeleton(recorder.selectedCreatedAt, "yMMMdjmm") + " · "
                                  + recorder.selectedDuration
                            font.pixelSize: 12
                            color: OlvarinTheme.secondary
                        }
                    }
                    Item { Layout.fillWidth: true }
                    PickerBox {
                        objectName: "takePicker"
                        visible: recorder.takeIds.length >= 2
                        enabled: !view.locks.guidedLocked
                        maximumWidth: 190
                        model: recorder.takeRows
                        currentIndex: recorder.selectedTakeRow
                        Accessible.name: qsTr("Take")
                        onActivated: row => recorder.selectTake(recorder.takeIds[row])
                    }
                    PillButton {
                        objectName: "reviewPlay"
                        kind: PillButton.Soft
                        title: recorder.selectedPlaying ? "Stop" : "Play"
                        iconName: recorder.selectedPlaying ? "stop" : "play"
                        iconSize: 16
                        enabled: !view.locks.guidedLocked
                        onClicked: view.tests.play(recorder.selectedTakeId)
                    }
                }
                Repeater {
                    // One editor per take: another take gets a fresh one.
                    model: recorder.reviewTakes
                    delegate: GuidedReferenceEditor {
                        required property string modelData
                        Layout.fillWidth: true
                        takeId: modelData
                        tests: view.tests
                        recorder: view.recorder
                        locked: view.locks.guidedLocked
                        lastPrompt: recorder.atLast
                    }
                }
            }
        }
    }

    Notice {
        objectName: "completionNotice"
        visible: recorder.allReviewed
        Layout.fillWidth: true
        text: recorder.completionText
        icon: "checkCircle"
        tint: OlvarinTheme.positive
    }
}
