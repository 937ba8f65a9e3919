import QtQuick
import QtQuick.Layouts
import Olvarin.Design

// The dictated text in a one-line input field: the caret and a grey
// placeholder until it arrives, then the text as delivered (no list
// formatting) with the caret after it.
RowLayout {
    id: waiting

    property string result
    property bool hasResult: false
    property real size: 13
    property string placeholder
    property color ink
    // The timing the text fades in and out with.
    property var motion: Motion.appear

    spacing: 1

    Caret {
        visible: !waiting.hasResult
        Layout.alignment: Qt.AlignBottom
        Layout.bottomMargin: placeholderText.bottomPadding + 1
    }
    Text {
        id: placeholderText
        objectName: "waitingPlaceholder"
        visible: !waiting.hasResult
        text: waiting.placeholder
        textFormat: Text.PlainText
        color: OlvarinTheme.tertiary
        font.pixelSize: waiting.size
        maximumLineCount: 3
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        ScriptLeading.size: waiting.size
        Layout.alignment: Qt.AlignBottom
    }
    Text {
        id: resultText
        objectName: "waitingResult"
        visible: waiting.hasResult
        opacity: waiting.hasResult ? 1 : 0
        text: waiting.result
        textFormat: Text.PlainText
        color: waiting.ink
        font.pixelSize: waiting.size
        wrapMode: Text.Wrap
        ScriptLeading.size: waiting.size
        Layout.fillWidth: true
        // Whole pixels: the layout places the text on whole pixels, and a
        // width a fraction short of the text's own wraps its last word.
        Layout.maximumWidth: Math.ceil(implicitWidth)
        Layout.alignment: Qt.AlignBottom
        Behavior on opacity { NumberAnimation { duration: waiting.motion.duration; easing: waiting.motion.easing } }
    }
    Caret {
        visible: waiting.hasResult
        Layout.alignment: Qt.AlignBottom
        Layout.bottomMargin: resultText.bottomPadding + 1
    }
    Item {
        Layout.fillWidth: true
    }
}
