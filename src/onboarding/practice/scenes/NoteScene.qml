import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Onboarding

// A note titled as a shopping list: the spoken list becomes its text.
ColumnLayout {
    id: scene

    property string result
    property bool hasResult: false
    // The timing of the change the scene is showing.
    property var motion: Motion.appear

    readonly property bool burmese: Localization.language === "my"

    spacing: 0

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        color: colors.noteBar

        ScenePalette { id: colors }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 16
            Lights {}
            SceneSymbol { name: "sidebar.left"; size: 16; color: OlvarinTheme.secondary }
            Item { Layout.fillWidth: true }
            Text {
                text: "Aa"
                textFormat: Text.PlainText
                color: OlvarinTheme.secondary
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            Repeater {
                model: ["checklist", "tablecells", "paperclip", "lock", "square.and.pencil"]
                SceneSymbol {
                    required property string modelData
                    name: modelData
                    size: 16
                    color: OlvarinTheme.secondary
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: 22
        Layout.rightMargin: 22
        Layout.topMargin: 10
        spacing: 8

        Text {
            objectName: "noteDate"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            // Read once when the scene is drawn, in the interface's locale.
            text: Localization.language, PracticeTexts.noteDate()
            textFormat: Text.PlainText
            color: OlvarinTheme.tertiary
            font.pixelSize: 11
        }
        Text {
            Layout.fillWidth: true
            text: scene.burmese ? "ဈေးဝယ်စာရင်း" : "Groceries"
            textFormat: Text.PlainText
            color: OlvarinTheme.ink
            font.pixelSize: 22
            font.weight: Font.Bold
            ScriptLeading.size: 22
        }
        Landing {
            Layout.fillWidth: true
            result: scene.result
            hasResult: scene.hasResult
            motion: scene.motion
            size: 14
            placeholder: qsTr("Start writing")
        }
        Item { Layout.fillHeight: true }
    }
}
