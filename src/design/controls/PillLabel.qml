import QtQuick
import Olvarin.Design

// The label of a pill button: an optional icon and the translated title,
// six points apart. When narrower than its natural width the title shrinks
// a little, then is cut off with an ellipsis.
Item {
    id: label

    property string title
    property bool translated: true
    property string icon
    property real iconSize: 15
    property color color: OlvarinTheme.ink
    property font font

    readonly property bool hasIcon: icon !== ""
    readonly property real titleOffset: hasIcon ? iconSize + 6 : 0

    implicitWidth: titleOffset + (titleText.text !== "" ? titleText.implicitWidth : (hasIcon ? -6 : 0))
    implicitHeight: Math.max(hasIcon ? iconSize : 0, titleText.implicitHeight)

    ControlIcon {
        objectName: "pillLabelIcon"
        anchors.verticalCenter: parent.verticalCenter
        visible: label.hasIcon
        icon: label.icon
        size: label.iconSize
        weight: 1.8
        color: label.color
    }
    Text {
        id: titleText
        objectName: "pillLabelTitle"
        x: label.titleOffset
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, label.width - label.titleOffset))
        text: label.translated ? qsTr(label.title) : label.title
        textFormat: Text.PlainText
        color: label.color
        font: label.font
        maximumLineCount: 1
        // A long title (Burmese runs wider) first takes a slightly smaller
        // size, and only then an ellipsis.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.max(9, Math.floor(label.font.pixelSize * 0.7))
        elide: Text.ElideRight
    }
}
