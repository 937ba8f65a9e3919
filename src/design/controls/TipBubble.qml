import QtQuick
import QtQuick.Templates as T
import Olvarin.Design

// The house tooltip: the text in a small ink capsule over its control, in
// both themes. It shows after the usual pause; its text is live, so a text
// that changes while the tip waits or shows (a copy button turning to
// "Copied") is the one read. HoverTip makes one while the pointer rests.
T.ToolTip {
    id: tip
    objectName: "tipBubble"

    delay: 700
    x: parent ? (parent.width - width) / 2 : 0
    y: -height - 6
    margins: 6
    leftPadding: 9
    rightPadding: 9
    topPadding: 5
    bottomPadding: 5
    // It lives as long as the pointer rests (HoverTip), a click included.
    closePolicy: T.Popup.NoAutoClose
    implicitWidth: Math.min(320, contentItem.implicitWidth) + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    // 11.5 points; Qt Quick sets text at 96 logical dots per inch.
    font.pointSize: 11.5 * 0.75

    contentItem: Text {
        objectName: "tipText"
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        color: OlvarinTheme.onInk
        wrapMode: Text.Wrap
        ScriptLeading.size: 11.5
    }
    background: Rectangle {
        objectName: "tipBackground"
        radius: 8
        color: OlvarinTheme.ink
    }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.hover.duration; easing: Motion.hover.easing }
    }
}
