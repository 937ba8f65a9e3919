import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Pages

// One dictionary word: the word with its remove button (shown while the
// pointer is over the card), the badge of a learned word, and its heard-as
// forms as removable chips.
CardSurface {
    id: card
    objectName: "wordCard"

    // { id, word, heardAs, autoAdded }
    required property var entry
    required property DictionaryPage rules
    readonly property bool hovering: hover.hovered

    radius: 14
    implicitHeight: Math.max(74, column.implicitHeight + 24)

    HoverHandler { id: hover }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menuMaker.createObject(card).popup()
    }

    // Made when asked for: a grid of cards holds no menus of its own.
    Component {
        id: menuMaker

        PopupMenu {
            objectName: "wordCardMenu"
            onClosed: destroy()

            PopupMenuItem {
                objectName: "wordCardMenuRemove"
                text: qsTr("Remove word")
                destructive: true
                onTriggered: card.rules.removeWord(card.entry.id)
            }
        }
    }

    ColumnLayout {
        id: column
        x: 14
        y: 12
        width: card.width - 28
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            // At most two lines: a word that fits stays selectable; a longer
            // one ends in an ellipsis and keeps its full text for
            // accessibility.
            Item {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                // Both texts lay out alike up to two lines.
                implicitHeight: shortened.implicitHeight

                Text {
                    id: shortened
                    objectName: "wordCardShortened"
                    width: parent.width
                    visible: truncated
                    text: card.entry.word
                    textFormat: Text.PlainText
                    color: OlvarinTheme.ink
                    font: word.font
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    ScriptLeading.size: 15
                    Accessible.role: Accessible.StaticText
                    Accessible.name: card.entry.word
                }
                TextEdit {
                    id: word
                    objectName: "wordCardWord"
                    width: parent.width
                    visible: !shortened.truncated
                    text: card.entry.word
                    textFormat: TextEdit.PlainText
                    color: OlvarinTheme.ink
                    selectionColor: OlvarinTheme.accentSoft
                    selectedTextColor: OlvarinTheme.ink
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    wrapMode: TextEdit.Wrap
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    ScriptLeading.size: 15
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            IconButton {
                id: removeButton
                objectName: "wordCardRemove"
                Layout.alignment: Qt.AlignTop
                size: 26
                iconName: "trash"
                iconSize: 16
                iconWeight: 1.5
                label: "Remove word"
                // Shown under the pointer, and while the keyboard is on it:
                // a control never takes the focus unseen.
                opacity: card.hovering || activeFocus ? 1 : 0
                Accessible.name: qsTr("Remove word") + " " + card.entry.word
                tip: qsTr("Remove word")
                onClicked: card.rules.removeWord(card.entry.id)
            }
        }

        Item {
            objectName: "wordCardBadge"
            visible: card.entry.autoAdded
            implicitWidth: badgeText.implicitWidth + 14
            implicitHeight: badgeText.implicitHeight + 4

            CapsuleSurface {
                anchors.fill: parent
                fill: Qt.rgba(OlvarinTheme.accent.r, OlvarinTheme.accent.g, OlvarinTheme.accent.b, 0.1)
                border: "transparent"
                lineWidth: 0
            }
            Text {
                id: badgeText
                x: 7
                y: 2
                text: qsTr("Auto-added")
                textFormat: Text.PlainText
                color: OlvarinTheme.accent
                font.pixelSize: 11
                font.weight: Font.Medium
            }
            HoverHandler { id: badgeHover }
            HoverTip {
                text: qsTr("Learned from your edit in History")
                shown: badgeHover.hovered
            }
        }

        ColumnLayout {
            objectName: "wordCardFixes"
            visible: card.entry.heardAs.length > 0
            Layout.fillWidth: true
            spacing: 5

            Text {
                text: qsTr("Fixes")
                textFormat: Text.PlainText
                color: OlvarinTheme.secondary
                font.pixelSize: 12
            }
            FlowChips {
                Layout.fillWidth: true
                items: card.entry.heardAs
                remove: heard => card.rules.removeHeard(heard, card.entry.id)
            }
        }
    }
}
