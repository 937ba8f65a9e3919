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

        RowLayout {
            objectName: "scriptSentence"
            spacing: script.stage === PracticeTexts.Stage.Working ? 8 : 7

            StatusDot {
                visible: script.stage === PracticeTexts.Stage.Listening
                color: OlvarinTheme.recording
            }
            Spinner {
                visible: script.stage === PracticeTexts.Stage.Working
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
            }
            SentenceText {
                visible: script.stage === PracticeTexts.Stage.Working
                text: qsTr("Writing it up…")
            }
            SentenceText {
                visible: script.stage === PracticeTexts.Stage.Listening
                text: script.burmese ? "နားထောင်နေတယ်။ ပြီးရင်" : qsTr("Listening. When you're done, press")
            }
            SentenceText {
                visible: script.stage === PracticeTexts.Stage.Rest && !script.burmese
                text: qsTr("Press")
            }
            KeyCap {
                objectName: "scriptKey"
                visible: script.stage !== PracticeTexts.Stage.Working
                label: script.key
            }
            SentenceText {
                visible: script.stage === PracticeTexts.Stage.Listening && script.burmese
                text: "ကို ထပ်နှိပ်ပါ"
            }
            SentenceText {
                visible: script.stage === PracticeTexts.Stage.Rest
                text: script.burmese ? "ကို နှိပ်ပြီး ဒါကို အသံထွက် ဖတ်ပါ" : qsTr("then read this out loud")
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        PillButton {
            objectName: "scriptButton"
            visible: script.stage !== PracticeTexts.Stage.Working
            kind: PillButton.Soft
            title: script.stage === PracticeTexts.Stage.Listening ? "Finish" : "Start"
            enabled: script.ready
            onClicked: script.toggle()
        }
    }
    Quote {
        objectName: "scriptQuote"
        Layout.fillWidth: true
        dim: script.stage === PracticeTexts.Stage.Working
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

    component SentenceText: Text {
        textFormat: Text.PlainText
        color: OlvarinTheme.ink
        font.pixelSize: 17
        font.weight: Font.DemiBold
        ScriptLeading.size: 17
    }
}
