import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Session
import Olvarin.Pages

// The Dictionary page: the user's words with the forms they are heard as,
// an add bar, a search, an origin filter and the store's failure notice.
Item {
    id: page
    objectName: "dictionaryView"

    required property Dictation model
    required property WordDictionary dictionary

    // The page's own fields and rules.
    readonly property DictionaryPage rules: DictionaryPage {
        dictionary: page.dictionary
    }
    // With scroll bars always shown, the header and controls stay aligned
    // with the grid beside the bar.
    readonly property real inset: SystemPrefs.legacyScrollBars ? SystemPrefs.legacyScrollBarWidth : 0
    readonly property real column: Math.min(1120, width - inset)
    readonly property real columnX: (width - inset - column) / 2 + 36
    readonly property real contentWidth: Math.max(0, column - 72)

    function focusField(field) {
        if (field === DictionaryPage.Field.word)
            wordField.forceActiveFocus()
        else if (field === DictionaryPage.Field.heard)
            heardField.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header: the title and, while there are words, the search.
        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 46 + 14

            RowLayout {
                id: header
                x: page.columnX
                y: 46
                width: page.contentWidth
                spacing: 16

                PageTitle {
                    title: "Dictionary"
                    Layout.fillWidth: true
                }
                Item {
                    objectName: "dictionarySearch"
                    visible: page.rules.hasWords
                    readonly property bool wide: search.activeFocus || page.rules.query !== ""
                    implicitWidth: wide ? 280 : 220
                    implicitHeight: 34
                    opacity: visible ? 1 : 0

                    Behavior on implicitWidth {
                        NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                    }

                    CapsuleSurface {
                        anchors.fill: parent
                        fill: OlvarinTheme.field
                        border: search.activeFocus ? OlvarinTheme.accent : OlvarinTheme.field
                        lineWidth: 1.5
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 7
                        spacing: 8

                        ControlIcon {
                            icon: "search"
                            size: 17
                            weight: 1.5
                            color: OlvarinTheme.secondary
                        }
                        TextField {
                            id: search
                            objectName: "dictionarySearchField"
                            Layout.fillWidth: true
                            background: null
                            padding: 0
                            placeholderText: qsTr("Search")
                            placeholderTextColor: OlvarinTheme.tertiary
                            color: OlvarinTheme.ink
                            font.pixelSize: 13
                            text: page.rules.query
                            onTextEdited: page.rules.query = text
                            Accessible.name: qsTr("Search words")
                        }
                        IconButton {
                            objectName: "dictionaryClearSearch"
                            visible: scale > 0.001
                            scale: page.rules.query !== "" ? 1 : 0.00001
                            opacity: page.rules.query !== "" ? 1 : 0
                            size: 22
                            iconName: "close"
                            iconSize: 13
                            iconWeight: 2
                            label: "Clear search"
                            onClicked: page.rules.query = ""

                            Behavior on scale {
                                NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing }
                            }
                            Behavior on opacity {
                                NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing }
                            }
                        }
                    }
                }
            }
        }

        // Controls: the add bar, the store's notice, the filter.
        Item {
            Layout.fillWidth: true
            implicitHeight: controls.implicitHeight + 6

            ColumnLayout {
                id: controls
                x: page.columnX
                width: page.contentWidth
                spacing: 14

                CardSurface {
                    objectName: "dictionaryAddBar"
                    radius: 16
                    Layout.fillWidth: true
                    implicitHeight: addColumn.implicitHeight + 28

                    ColumnLayout {
                        id: addColumn
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 10

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8

                            AddField {
                                id: wordField
                                objectName: "dictionaryWordField"
                                placeholder: "Word or name"
                                text: page.rules.word
                                onTextEdited: page.rules.word = text
                                onAccepted: page.focusField(page.rules.submit(DictionaryPage.Field.word))
                            }
                            AddField {
                                id: heardField
                                objectName: "dictionaryHeardField"
                                placeholder: "Often written as (optional)"
                                text: page.rules.heard
                                onTextEdited: page.rules.heard = text
                                onAccepted: page.focusField(page.rules.submit(DictionaryPage.Field.heard))
                            }
                            PillButton {
                                objectName: "dictionaryAdd"
                                title: "Add"
                                iconName: "plus"
                                iconSize: 14
                                kind: PillButton.Primary
                                size: PillButton.Small
                                fill: false
                                enabled: page.rules.canAdd
                                onClicked: {
                                    if (page.rules.add())
                                        wordField.forceActiveFocus()
                                }
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Words you fix in History are added here too.")
                            textFormat: Text.PlainText
                            color: OlvarinTheme.secondary
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                            ScriptLeading.size: 12
                        }
                    }
                }

                Notice {
                    objectName: "dictionaryNotice"
                    visible: page.dictionary.error !== ""
                    Layout.fillWidth: true
                    text: page.dictionary.error
                    icon: "alertCircle"
                    tint: OlvarinTheme.recording
                    trailing: PillButton {
                        objectName: "dictionaryRetry"
                        title: "Retry"
                        kind: PillButton.Soft
                        size: PillButton.Small
                        fill: false
                        onClicked: page.dictionary.retry()
                    }
                }

                SegmentedPill {
                    objectName: "dictionaryFilter"
                    visible: page.rules.hasWords
                    selection: page.rules.filter
                    options: [
                        { value: DictionaryPage.Filter.all, title: "All" },
                        { value: DictionaryPage.Filter.autoAdded, title: "Auto-added" },
                        { value: DictionaryPage.Filter.manual, title: "Added by you" }
                    ]
                    onPicked: value => page.rules.filter = value
                    Accessible.role: Accessible.Grouping
                    Accessible.name: qsTr("Show")
                }
            }
        }

        // Content: the empty states or the grid of words.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            EmptyState {
                objectName: "dictionaryEmpty"
                anchors.centerIn: parent
                visible: !page.rules.hasWords
                opacity: visible ? 1 : 0
                icon: "book"
                title: "No words yet"
                // At most 360 wide, lines centred.
                extra: Item {
                    implicitWidth: Math.min(360, explanation.implicitWidth)
                    implicitHeight: explanation.height

                    Text {
                        id: explanation
                        width: parent.width
                        text: qsTr("Add names and terms above, or fix a word in History and Olvarin will learn it.")
                        textFormat: Text.PlainText
                        color: OlvarinTheme.secondary
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        ScriptLeading.size: 13
                    }
                }
                Behavior on opacity {
                    NumberAnimation {
                        duration: Motion.reduceMotion ? Motion.reduced.duration : 360
                        easing.type: Easing.OutCubic
                    }
                }
            }
            EmptyState {
                objectName: "dictionaryNoMatches"
                anchors.centerIn: parent
                visible: page.rules.hasWords && page.rules.shownCount === 0
                icon: "search"
                title: "No matching words"
            }

            ListView {
                id: grid
                objectName: "dictionaryGrid"
                anchors.fill: parent
                visible: page.rules.shownCount > 0
                clip: true
                spacing: 10
                topMargin: 10
                bottomMargin: 28
                boundsBehavior: Flickable.StopAtBounds
                model: page.rules.grid
                Component.onCompleted: page.rules.grid.width = Qt.binding(() => page.contentWidth)

                ScrollBar.vertical: ScrollBar {
                    policy: SystemPrefs.legacyScrollBars ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                delegate: Item {
                    id: gridRow

                    required property var cards

                    width: grid.width
                    implicitHeight: cardsRow.implicitHeight

                    Row {
                        id: cardsRow
                        x: page.columnX
                        spacing: 10

                        Repeater {
                            model: gridRow.cards

                            WordCard {
                                required property var modelData
                                entry: modelData
                                rules: page.rules
                                width: (page.contentWidth - 10 * (page.rules.grid.columns - 1)) / page.rules.grid.columns
                                Entrance.index: 0
                            }
                        }
                    }
                }
            }
        }
    }

    // A text field of the add bar: plain, on a capsule ringed in the accent
    // colour while it has the focus.
    component AddField: TextField {
        id: field

        property string placeholder

        Layout.fillWidth: true
        implicitHeight: 32
        leftPadding: 12
        rightPadding: 12
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        placeholderText: qsTr(placeholder)
        placeholderTextColor: OlvarinTheme.tertiary
        color: OlvarinTheme.ink
        font.pixelSize: 13
        Accessible.name: qsTr(placeholder)
        background: CapsuleSurface {
            fill: OlvarinTheme.field
            border: field.activeFocus ? OlvarinTheme.accent : OlvarinTheme.field
            lineWidth: 1.5
        }
    }
}
