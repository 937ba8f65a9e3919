import QtQuick
import Olvarin.Design

// One figure: an icon and caption at the top, the number (or numbers with
// their units) at the bottom in the display font, all growing with `grow`
// (0 to 1). One element for assistive tools.
Item {
    id: card

    // icon, label, parts (value and unit), accessibleName.
    property var figure: ({})
    property real grow: 0

    readonly property var parts: figure.parts || []

    // Tall enough to keep the caption and the numbers apart: Myanmar glyphs
    // come from a font with a taller line than the display font's.
    implicitHeight: inner.anchors.topMargin + inner.anchors.bottomMargin + caption.implicitHeight + 8
                    + values.implicitHeight * values.scale

    Accessible.role: Accessible.StaticText
    Accessible.name: figure.accessibleName || ""

    CardSurface {
        anchors.fill: parent
        radius: 18
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: 18 + 6 * card.grow
        anchors.rightMargin: 18 + 6 * card.grow
        anchors.topMargin: 16 + 4 * card.grow
        anchors.bottomMargin: 16 + 4 * card.grow

        Row {
            id: caption
            objectName: "figureCaption"
            spacing: 6 + 2 * card.grow
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: card.figure.icon || "wave"
                size: 18 + 8 * card.grow
                width: size
                height: size
                weight: 1.5
                color: OlvarinTheme.tertiary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.figure.label || ""
                textFormat: Text.PlainText
                color: OlvarinTheme.secondary
                font.pointSize: (12.5 + 2.5 * card.grow) * 0.75
                font.weight: Font.Medium
                Accessible.ignored: true
            }
        }

        // The numbers keep to one line and shrink to 60 % before they would
        // overflow the card.
        Row {
            id: values
            objectName: "figureValues"
            anchors.bottom: parent.bottom
            spacing: 4 + 2 * card.grow
            transformOrigin: Item.BottomLeft
            scale: implicitWidth > inner.width ? Math.max(0.6, inner.width / implicitWidth) : 1
            Repeater {
                model: card.parts.length
                Row {
                    required property int index
                    readonly property var part: card.parts[index] || ({value: "", unit: ""})
                    spacing: 4 + 2 * card.grow
                    Text {
                        id: value
                        objectName: "figureValue"
                        text: parent.part.value
                        textFormat: Text.PlainText
                        color: OlvarinTheme.ink
                        font.family: OlvarinTheme.displayFamily
                        font.weight: Font.DemiBold
                        font.pointSize: (26 + 20 * card.grow) * 0.75
                        font.letterSpacing: -(0.4 + 0.5 * card.grow)
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "figureUnit"
                        visible: parent.part.unit !== ""
                        anchors.baseline: value.baseline
                        text: parent.part.unit
                        textFormat: Text.PlainText
                        color: OlvarinTheme.ink
                        font.pointSize: (12.5 + 3.5 * card.grow) * 0.75
                        font.weight: Font.DemiBold
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
