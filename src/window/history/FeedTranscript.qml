import QtQuick
import Olvarin.Design
import Olvarin.Window

// A transcript clamped to five lines, with a "Show more" / "Show less" link
// offered only when the text runs past five lines at the current width.
// The text stays selectable. `toggle` asks the owner to flip `expanded`.
Column {
    id: transcript

    property string text
    property bool expanded: false
    readonly property bool truncated: clamp.truncated
    signal toggle()

    spacing: 8

    Item {
        objectName: "transcriptClip"
        width: transcript.width
        height: transcript.expanded || !clamp.truncated ? body.implicitHeight : clamp.clampedHeight
        clip: true

        TranscriptText {
            id: body
            objectName: "transcriptText"
            width: parent.width
            text: transcript.text
        }
    }

    TextClamp {
        id: clamp
        target: body
        lines: 5
        spacing: 5
    }

    ShowMoreLink {
        objectName: "showMoreLink"
        visible: transcript.truncated
        expanded: transcript.expanded
        onClicked: transcript.toggle()
    }
}
