import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Session
import Olvarin.Window

// The session's and the shortcut's errors as notices, the session's above
// the shortcut's, each kept by its source; the parent places the stack.
ColumnLayout {
    id: stack
    objectName: "notices"

    required property Dictation model
    required property GlobalShortcut shortcut

    spacing: 8

    NoticeBoard {
        id: board
        sessionError: stack.model.error
        shortcutError: stack.shortcut.error
        guidedSavePending: stack.model.guidedSavePending
    }

    NoticeSlot { objectName: "sessionNotice"; text: board.sessionNotice }
    NoticeSlot { objectName: "shortcutNotice"; text: board.shortcutNotice }

    // A notice that moves in from the bottom with a fade and leaves the same
    // way; it keeps its last text while it leaves.
    component NoticeSlot: Item {
        id: slot
        required property string text
        property string shownText: text
        readonly property bool shown: text !== ""

        Layout.fillWidth: true
        implicitHeight: shown ? notice.implicitHeight : 0
        visible: shown || notice.opacity > 0
        onTextChanged: if (text !== "") shownText = text

        Behavior on implicitHeight {
            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
        }

        Notice {
            id: notice
            width: parent.width
            text: slot.shownText
            icon: "alertCircle"
            tint: OlvarinTheme.recording
            opacity: slot.shown ? 1 : 0
            y: slot.shown ? 0 : notice.implicitHeight + 18
            Behavior on opacity { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
            Behavior on y { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
        }
    }
}
