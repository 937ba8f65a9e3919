import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Onboarding

// What the clean-up did to the practice dictation: a headline for the kind
// and the raw words with the analysis marked in them.
ColumnLayout {
    id: card

    // A Practice raw value.
    property string practice: "message"
    property string original
    property string delivered

    // The Burmese headline's line box reaches about 10 points further below
    // its letters than the English one: the quote keeps the same distance
    // from the letters in both.
    spacing: Localization.language === "my" ? 6 : 16
    Accessible.role: Accessible.Grouping
    Accessible.name: headline.text

    RowLayout {
        spacing: 8
        // Beside the headline's first line, centred on its letters: the
        // Burmese headline's line box is far taller than its ink.
        AppIcon {
            objectName: "cleanupCheck"
            icon: "check"
            size: 15
            weight: 2.4
            color: OlvarinTheme.positive
            Layout.preferredWidth: 15
            Layout.preferredHeight: 15
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: Math.max(0, headline.baselineOffset - 0.36 * headline.font.pixelSize - 7.5)
        }
        Text {
            id: headline
            objectName: "cleanupHeadline"
            Layout.fillWidth: true
            text: qsTr(PracticeTexts.headline(card.practice))
            textFormat: Text.PlainText
            color: OlvarinTheme.ink
            font.pixelSize: 17
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            ScriptLeading.size: 17
        }
    }
    Quote {
        Layout.fillWidth: true
        Column {
            width: parent.width
            spacing: 6
            Text {
                objectName: "cleanupSaidLabel"
                text: qsTr("What you said")
                textFormat: Text.PlainText
                color: OlvarinTheme.tertiary
                font.pixelSize: 12
                font.weight: Font.Medium
                ScriptLeading.size: 12
            }
            AnalysisText {
                objectName: "cleanupAnalysis"
                width: parent.width
                height: implicitHeight
                practice: card.practice
                original: card.original
                delivered: card.delivered
                font.pixelSize: 16
                lineSpacing: Localization.language === "my" ? 16 * 0.35 : 5
                padding: Localization.language === "my" ? 16 * 0.16 : 0
                plainColor: OlvarinTheme.secondary
                removedColor: OlvarinTheme.tertiary
                emphasisColor: OlvarinTheme.accentInk
                strikeColor: OlvarinTheme.recording
            }
        }
    }
}
