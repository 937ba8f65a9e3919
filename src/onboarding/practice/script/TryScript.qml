import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Onboarding
import Olvarin.Session

// The practice script card: what to do in the dictation's current phase, a
// Start or Finish button, and the sentence to read aloud.
ColumnLayout {
    id: script

    // A Practice raw value.
    property string practice: "message"
    // The dictation shortcut's label.
    property string key
    property int phase: Dictation.Phase.idle
    property bool ready: true
    property var toggle: function() {}

    readonly property int stage: PracticeTexts.stage(phase)
    readonly property bool burmese: Localization.language === "my"

    spacing: 14

    RowLayout {
        Layout.fillWidth: true
        Layout.minimumHeight: 30
        spacing: 12

        // One sentence per stage, laid over each other so that a change of
        // stage cross-fades them; a change within a stage changes nothing.
        Item {
            objectName: "scriptSentence"
            implicitWidth: [restSentence, listeningSentence, workingSentence][script.stage].implicitWidth
            implicitHeight: Math.max(restSentence.implicitHeight, listeningSentence.implicitHeight,
                                     workingSentence.implicitHeight)

            StageRow {
                id: restSentence
                objectName: "restSentence"
                stage: PracticeTexts.Stage.Rest
                spacing: 7
                SentenceText {
                    visible: !script.burmese
                    text: qsTr("Press")
                }
                KeyCap { label: script.key }
                SentenceText {
                    text: script.burmese ? "ကို နှိပ်ပြီး ဒါကို အသံထွက် ဖတ်ပါ" : qsTr("then read this out loud")
                }
            }
            StageRow {
                id: listeningSentence
                objectName: "listeningSentence"
                stage: PracticeTexts.Stage.Listening
                spacing: 7
                StatusDot { color: OlvarinTheme.recording }
                SentenceText {
                    text: script.burmese ? "နားထောင်နေတယ်။ ပြီးရင်" : qsTr("Listening. When you're done, press")
                }
                KeyCap { label: script.key }
                SentenceText {
                    visible: script.burmese
                    text: "ကို ထပ်နှိပ်ပါ"
                }
            }
            StageRow {
                id: workingSentence
                objectName: "workingSentence"
                stage: PracticeTexts.Stage.Working
                spacing: 8
                Spinner {
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                }
                SentenceText { text: qsTr("Writing it up…") }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        // Start at rest, Finish while listening, no button while working.
        Item {
            implicitWidth: [startButton, finishButton, startButton][script.stage].implicitWidth
            implicitHeight: Math.max(startButton.implicitHeight, finishButton.implicitHeight)

            // Each button fades in its own slot, so that its own dimmed
            // look while disabled still shows.
            Item {
                anchors.fill: parent
                opacity: script.stage === PracticeTexts.Stage.Rest ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { StageAnimation {} }
                PillButton {
                    id: startButton
                    objectName: "startButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    kind: PillButton.Soft
                    title: "Start"
                    enabled: script.ready
                    onClicked: script.toggle()
                }
            }
            Item {
                anchors.fill: parent
                opacity: script.stage === PracticeTexts.Stage.Listening ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { StageAnimation {} }
                PillButton {
                    id: finishButton
                    objectName: "finishButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    kind: PillButton.Soft
                    title: "Finish"
                    enabled: script.ready
                    onClicked: script.toggle()
                }
            }
        }
    }
    Quote {
        objectName: "scriptQuote"
        Layout.fillWidth: true
        // Dimmed while working; set here rather than through `dim` so that
        // the change springs with the rest of the card.
        opacity: script.stage === PracticeTexts.Stage.Working ? 0.45 : 1
        Behavior on opacity { StageAnimation {} }
        Text {
            objectName: "scriptSuggestion"
            width: parent.width
            text: Localization.language, PracticeTexts.suggestion(script.practice)
            textFormat: Text.PlainText
            color: OlvarinTheme.ink
            font.pixelSize: 18
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            ScriptLeading.size: 18
        }
    }

    // The sentence of one stage, shown while the card is in it.
    component StageRow: RowLayout {
        property int stage
        anchors.verticalCenter: parent.verticalCenter
        opacity: script.stage === stage ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { StageAnimation {} }
    }
    // Moving from one stage to another springs; the spring turns into a short
    // ease-out under Reduce Motion.
    component StageAnimation: NumberAnimation {
        duration: Motion.hover.duration
        easing: Motion.hover.easing
    }
    component SentenceText: Text {
        textFormat: Text.PlainText
        color: OlvarinTheme.ink
        font.pixelSize: 17
        font.weight: Font.DemiBold
        ScriptLeading.size: 17
    }
}
