import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The dictated text as a document body: the caret and a placeholder until
// it arrives, then the text with "- " lines as bullets, selectable but not
// editable. It enters rising and growing from its bottom-trailing corner
// (only fading under Reduce Motion).
Item {
    id: landing

    property string result
    property bool hasResult: false
    property real size: 13.5
    property string placeholder
    // The timing the body enters with.
    property var motion: Motion.appear

    implicitHeight: hasResult ? body.implicitHeight : waitingRow.implicitHeight

    Row {
        id: waitingRow
        visible: !landing.hasResult
        width: parent.width
        spacing: 2

        Caret {
            y: placeholderText.topPadding + 1
        }
        Text {
            id: placeholderText
            objectName: "landingPlaceholder"
            width: parent.width - 4
            text: landing.placeholder
            textFormat: Text.PlainText
            color: OlvarinTheme.tertiary
            font.pixelSize: landing.size
            wrapMode: Text.Wrap
            ScriptLeading.size: landing.size
        }
    }
    TextEdit {
        id: body
        objectName: "landingBody"
        visible: landing.hasResult
        width: parent.width
        text: PracticeTexts.bulleted(landing.result)
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        color: OlvarinTheme.ink
        selectionColor: OlvarinTheme.selection
        selectedTextColor: OlvarinTheme.ink
        font.pixelSize: landing.size
        wrapMode: TextEdit.Wrap
        ScriptLeading.size: landing.size
        transformOrigin: Item.BottomRight

        states: State {
            name: "landed"
            when: landing.hasResult
        }
        transitions: Transition {
            to: "landed"
            ParallelAnimation {
                NumberAnimation { target: body; property: "opacity"; from: 0; to: 1; duration: landing.motion.duration; easing: landing.motion.easing }
                NumberAnimation { target: body; property: "scale"; from: Motion.reduceMotion ? 1 : 0.96; to: 1; duration: landing.motion.duration; easing: landing.motion.easing }
                NumberAnimation { target: bodyShift; property: "y"; from: Motion.reduceMotion ? 0 : 10; to: 0; duration: landing.motion.duration; easing: landing.motion.easing }
            }
        }
        transform: Translate { id: bodyShift }
    }
}
