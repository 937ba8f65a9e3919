import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.VoiceTests
import Olvarin.VoiceTestsPage

// Where the exact words of a guided take are written and confirmed. Every
// change is kept as the take's draft at once.
ColumnLayout {
    id: editor
    objectName: "guidedReferenceEditor"

    required property string takeId
    required property TestRecordings tests
    required property GuidedRecorder recorder
    property bool locked: false
    property bool lastPrompt: false

    spacing: 12

    ReferenceEditorModel {
        id: review
        store: editor.tests
        takeId: editor.takeId
        recorder: editor.recorder
        locked: editor.locked
        lastPrompt: editor.lastPrompt
    }

    ColumnLayout {
        spacing: 5
        Layout.fillWidth: true
        Text {
            text: qsTr("What I actually said")
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: OlvarinTheme.secondary
        }
        Text {
            text: "အသံပြန်နားထောင်ပြီး ပြောခဲ့တဲ့အတိုင်း ရေးပါ။ ထပ်ပြောတာနဲ့ ပြန်ပြင်ပြောတာတွေကိုပါ ထည့်ပါ။"
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            font.pixelSize: 13
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(font.pixelSize * 1.6) + 5
            color: OlvarinTheme.secondary
        }
    }
    RowLayout {
        spacing: 8
        visible: review.offersRecognized || review.offersPrompt
        PillButton {
            objectName: "useRecognized"
            visible: review.offersRecognized
            kind: PillButton.Soft
            size: PillButton.Small
            title: "Use recognized text"
            enabled: review.startingEnabled
            onClicked: review.useRecognized()
        }
        PillButton {
            objectName: "usePrompt"
            visible: review.offersPrompt
            kind: PillButton.Soft
            size: PillButton.Small
            title: "Use prompt"
            enabled: review.startingEnabled
            onClicked: review.usePrompt()
        }
    }
    DraftEditor {
        id: draftEditor
        Layout.fillWidth: true
        minHeight: 115
        size: 16
        enabled: !editor.locked
        accessibleName: "What I actually said, editable transcript"
        text: review.draft
        onTextChanged: review.draft = text
    }
    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        PillButton {
            objectName: "confirmAndMove"
            kind: PillButton.Primary
            title: review.confirmTitle
            enabled: review.saveEnabled
            onClicked: review.confirmAndMove()
        }
        PillButton {
            objectName: "saveReview"
            kind: PillButton.Soft
            title: "Save"
            enabled: review.saveEnabled
            onClicked: review.save()
        }
        Item { Layout.fillWidth: true }
        RowLayout {
            spacing: 5
            // Always laid out, shown only once reviewed: a layout that
            // learns of a child turning visible late draws it over its
            // neighbour.
            AppIcon {
                objectName: "reviewedCheck"
                opacity: review.reviewed ? 1 : 0
                icon: "checkCircle"
                size: 16
                weight: 1.7
                color: OlvarinTheme.positive
                implicitWidth: 16
                implicitHeight: 16
            }
            Text {
                objectName: "reviewBadge"
                textFormat: Text.PlainText
                text: qsTr(review.badge)
                font.pixelSize: 12
                font.weight: Font.Medium
                color: OlvarinTheme.secondary
            }
        }
    }
    ColumnLayout {
        visible: review.offersRecognized
        spacing: 8
        Layout.fillWidth: true
        property bool open: false
        id: disclosure
        AbstractButton {
            objectName: "originalRecognition"
            Accessible.name: qsTr("Original recognition")
            onClicked: disclosure.open = !disclosure.open
            contentItem: RowLayout {
                spacing: 6
                AppIcon {
                    icon: disclosure.open ? "chevronDown" : "chevronRight"
                    size: 14
                    weight: 1.6
                    color: OlvarinTheme.secondary
                    implicitWidth: 14
                    implicitHeight: 14
                }
                Text {
                    text: qsTr("Original recognition")
                    font.pixelSize: 13
                    color: OlvarinTheme.ink
                }
            }
        }
        SelectableText {
            objectName: "originalRecognitionText"
            visible: disclosure.open
            text: review.originalTranscript
            Layout.fillWidth: true
            font.pixelSize: 14
            ScriptLeading.size: 14
        }
    }
}
