import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Pages

// The application icons the user picks from: tiles 100 to 112 points wide,
// as many per row as fit, and a hint under them.
Item {
    id: picker
    objectName: "dockIconPicker"

    // The raw value of the chosen icon.
    property string selection
    // (raw value) => image URL, empty when the image is missing.
    property var source: raw => ""

    signal picked(string value)

    readonly property var icons: [
        { value: "voiceFeather", name: "Olvarin" },
        { value: "burmese", name: "မြန်မာ" },
        { value: "english", name: "English" },
        { value: "tazaungdaing", name: "တန်ဆောင်တိုင်" }
    ]
    readonly property real inner: Math.max(0, width - 40)
    readonly property int perRow: Math.max(1, Math.floor((inner + 16) / (100 + 16)))
    readonly property real tileWidth: Math.min(112, (inner - 16 * (perRow - 1)) / perRow)

    Layout.fillWidth: true
    implicitWidth: 4 * 112 + 3 * 16 + 40
    implicitHeight: column.implicitHeight + 40

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: picker.inner
        spacing: 14

        Flow {
            Layout.fillWidth: true
            spacing: 16

            Repeater {
                model: picker.icons

                DockIconOption {
                    required property var modelData
                    width: picker.tileWidth
                    value: modelData.value
                    name: modelData.name
                    image: picker.source(modelData.value)
                    selected: picker.selection === modelData.value
                    onChosen: picker.picked(modelData.value)
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("The file manager always uses the default icon")
            textFormat: Text.PlainText
            color: OlvarinTheme.secondary
            font.pixelSize: 12
            wrapMode: Text.Wrap
            ScriptLeading.size: 12
        }
    }
}
