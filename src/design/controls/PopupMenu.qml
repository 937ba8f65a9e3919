import QtQuick
import QtQuick.Templates as T
import Olvarin.Design

// The house menu: PopupMenuItems on a card in the theme's colours, with the
// pointer's row on the hover colour.
T.Menu {
    id: menu
    objectName: "popupMenu"

    margins: 6
    padding: 5
    overlap: 1
    implicitWidth: Math.max(180, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    delegate: PopupMenuItem {}

    FocusReturn {
        popup: menu
    }

    contentItem: ListView {
        implicitHeight: contentHeight
        implicitWidth: {
            let widest = 0
            for (let i = 0; i < count; ++i) {
                const item = itemAtIndex(i)
                if (item)
                    widest = Math.max(widest, item.implicitWidth)
            }
            return widest
        }
        model: menu.contentModel
        interactive: Window.window ? contentHeight + menu.topPadding + menu.bottomPadding > menu.height : false
        clip: true
        currentIndex: menu.currentIndex
    }

    background: Rectangle {
        objectName: "popupMenuBackground"
        implicitWidth: 180
        radius: 10
        color: OlvarinTheme.card
        border.width: 1
        border.color: OlvarinTheme.line
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.hover.duration; easing: Motion.hover.easing }
    }
}
