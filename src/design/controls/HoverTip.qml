import QtQuick
import Olvarin.Design

// Gives its parent the house tooltip while `shown` (usually the parent's
// hover) and the text is not empty. The bubble exists only meanwhile, so a
// control that is never pointed at pays nothing for it.
Item {
    id: hoverTip
    objectName: "hoverTip"

    property string text
    property bool shown: false
    // The bubble while it exists.
    readonly property var bubble: maker.count > 0 ? maker.objectAt(0) : null

    visible: false
    Accessible.ignored: true

    Instantiator {
        id: maker
        active: hoverTip.shown && hoverTip.text !== "" && hoverTip.parent !== null
        delegate: TipBubble {
            parent: hoverTip.parent
            text: hoverTip.text
            visible: true
        }
    }
}
