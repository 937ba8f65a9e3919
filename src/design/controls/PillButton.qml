import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Olvarin.Design

// The house capsule button in four kinds and three sizes. `title` is an
// English interface text; it is shown translated unless `translated` is
// false (pages whose plain button titles stay English).
T.AbstractButton {
    id: control

    enum Kind { Primary, Dark, Soft, Ghost }
    enum Size { Small, Regular, Large }

    property int kind: PillButton.Primary
    property int size: PillButton.Regular
    // Stretch to the available width instead of hugging the label.
    property bool fill: false
    property string title
    property bool translated: true
    property string iconName
    property real iconSize: 15

    readonly property real horizontalMargin: [11, 15, 18][size]
    readonly property bool lit: enabled && (hovered || down)
    readonly property color fillColor: {
        switch (kind) {
        case PillButton.Primary: return OlvarinTheme.accent
        case PillButton.Dark: return OlvarinTheme.ink
        case PillButton.Soft: return lit ? OlvarinTheme.hover : OlvarinTheme.card
        default: return lit ? OlvarinTheme.hover : "transparent"
        }
    }
    readonly property color rimColor: kind === PillButton.Soft ? OlvarinTheme.line : fillColor
    readonly property color inkColor: {
        switch (kind) {
        case PillButton.Primary: return OlvarinTheme.onAccent
        case PillButton.Dark: return OlvarinTheme.onInk
        default: return OlvarinTheme.ink
        }
    }
    readonly property bool highlighted: hovered && enabled && (kind === PillButton.Primary || kind === PillButton.Dark)

    text: translated ? qsTr(title) : title
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    // Return and Enter press a focused button as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    font.pixelSize: [12, 13, 14][size]
    font.weight: Font.DemiBold
    leftPadding: horizontalMargin
    rightPadding: horizontalMargin
    topPadding: 0
    bottomPadding: 0
    implicitHeight: [28, 34, 40][size]
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    Layout.fillWidth: fill
    Layout.maximumWidth: fill ? Number.POSITIVE_INFINITY : implicitWidth
    opacity: enabled ? 1 : 0.42
    scale: down && !Motion.reduceMotion ? 0.95 : 1
    Accessible.role: Accessible.Button
    Accessible.name: text

    Behavior on scale {
        NumberAnimation { duration: Motion.press.duration; easing: Motion.press.easing }
    }

    background: Item {
        Accessible.ignored: true
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: control.rimColor
            Behavior on color { ColorAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: height / 2
            color: control.fillColor
            Behavior on color { ColorAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }
        }
        Rectangle {
            objectName: "pillHighlight"
            anchors.fill: parent
            radius: height / 2
            color: "white"
            opacity: control.highlighted ? 0.1 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }
        }
    }

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        PillLabel {
            id: label
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            title: control.title
            translated: control.translated
            icon: control.iconName
            iconSize: control.iconSize
            color: control.inkColor
            font: control.font
        }
    }
}
