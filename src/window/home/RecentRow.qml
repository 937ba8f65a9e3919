import QtQuick
import QtQuick.Controls
import Olvarin.Design
import Olvarin.Session
import Olvarin.Window

// One recent transcript: its text in at most two lines, its time, and a copy
// button that shows a check for 1.6 s after a successful copy.
Item {
    id: row
    objectName: "recentRow"

    required property Dictation model
    property string text
    property string when

    readonly property bool hovered: pointer.hovered

    implicitHeight: Math.max(texts.implicitHeight, copy.implicitHeight) + 22

    HoverHandler { id: pointer }

    CopyFlash {
        id: flash
        shownFor: 1600
    }

    Column {
        id: texts
        x: 20
        y: 11
        width: row.width - 20 - 12 - copy.width - 6
        spacing: 4
        Text {
            objectName: "recentText"
            width: parent.width
            text: row.text
            textFormat: Text.PlainText
            color: OlvarinTheme.ink
            font.pointSize: (13.5) * 0.75
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(fontMetrics.height) + 4
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            FontMetrics { id: fontMetrics; font.pointSize: 13.5 * 0.75 }
        }
        Text {
            objectName: "recentWhen"
            text: row.when
            textFormat: Text.PlainText
            color: OlvarinTheme.secondary
            font.pointSize: (11.5) * 0.75
        }
    }

    IconButton {
        id: copy
        objectName: "recentCopy"
        x: row.width - 12 - width
        y: 11
        size: 28
        iconName: flash.copied ? "" : "copy"
        iconSize: 17
        iconWeight: 1.5
        label: flash.copied ? "Copied" : "Copy transcript"
        opacity: row.hovered || flash.copied ? 1 : 0.6
        tip: qsTr(flash.copied ? "Copied" : "Copy")
        onClicked: flash.copy(row.text)

        Behavior on opacity { NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }

        // Made at each copy, so the check strokes itself in then, and gone once it has faded out.
        Loader {
            objectName: "recentCopiedSlot"
            anchors.centerIn: parent
            active: flash.copied || opacity > 0
            opacity: flash.copied ? 1 : 0
            scale: flash.copied || Motion.reduceMotion ? 1 : 0.5
            Behavior on opacity { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
            Behavior on scale { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
            sourceComponent: DrawnCheck {
                objectName: "recentCopied"
                size: 17
                color: OlvarinTheme.positive
            }
        }
    }
}
