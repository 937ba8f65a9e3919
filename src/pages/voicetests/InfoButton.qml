import QtQuick
import QtQuick.Controls
import Olvarin.Design

// An info icon that opens a short explanation below it; a click elsewhere
// closes it. The explanation is shown exactly as given.
Item {
    id: info
    objectName: "infoButton"

    property string text
    readonly property bool shown: popover.visible

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    signal clicked()
    onClicked: popover.visible ? popover.close() : popover.open()

    IconButton {
        id: button
        anchors.fill: parent
        size: 30
        iconName: "info"
        iconSize: 18
        iconWeight: 1.5
        label: "How this works"
        tip: popover.visible ? "" : qsTr("How this works")
        onClicked: info.clicked()
    }

    Popup {
        id: popover
        objectName: "infoPopover"
        y: info.height + 6
        x: Math.min(0, info.width - width)
        padding: 16
        contentWidth: 300
        closePolicy: Popup.CloseOnPressOutsideParent | Popup.CloseOnEscape
        // Escape reaches a popup that holds the focus; closed, it hands the
        // focus back to the button.
        focus: true
        FocusReturn {
            popup: popover
        }
        background: CardSurface {
            radius: 12
        }
        contentItem: Text {
            objectName: "infoText"
            text: info.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(font.pixelSize * 1.35) + 4
            font.pixelSize: 13
            color: OlvarinTheme.ink
        }
    }
}
