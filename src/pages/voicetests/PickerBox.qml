import QtQuick
import QtQuick.Controls
import Olvarin.Design

// The pickers of the Voice tests pages: the chosen row's text on a soft
// capsule with a chevron, and a card of rows that opens below it. Rows are
// shown exactly as given.
ComboBox {
    id: picker

    // The widest width the picker may take; it hugs its widest row below that.
    property real maximumWidth: Number.POSITIVE_INFINITY

    implicitHeight: 30
    implicitWidth: Math.min(maximumWidth, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: 12
    rightPadding: 32
    font.pixelSize: 13
    opacity: enabled ? 1 : 0.45

    background: Rectangle {
        radius: height / 2
        color: picker.hovered ? OlvarinTheme.hover : OlvarinTheme.field
        border.width: 1
        border.color: OlvarinTheme.line
    }
    contentItem: Text {
        text: picker.displayText
        textFormat: Text.PlainText
        font: picker.font
        color: OlvarinTheme.ink
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: ControlIcon {
        x: picker.width - width - 12
        anchors.verticalCenter: parent.verticalCenter
        icon: "chevronDown"
        size: 14
        weight: 1.6
        color: OlvarinTheme.secondary
    }
    delegate: ItemDelegate {
        required property int index
        required property var modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: picker.highlightedIndex === index
        contentItem: Text {
            text: modelData
            textFormat: Text.PlainText
            font: picker.font
            color: OlvarinTheme.ink
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 8
            color: highlighted ? OlvarinTheme.hover : "transparent"
        }
    }
    popup: Popup {
        y: picker.height + 4
        width: Math.max(picker.width, 220)
        implicitHeight: Math.min(contentItem.implicitHeight + 12, 360)
        padding: 6
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: picker.popup.visible ? picker.delegateModel : null
            currentIndex: picker.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: CardSurface {
            radius: 12
        }
    }
}
