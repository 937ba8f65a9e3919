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

    // 1 while the store holds words, 0 while it is empty: the search field,
    // the filter control and the empty state come and go with it.
    property real wordsShown: rules.hasWords ? 1 : 0
    Behavior on wordsShown {
        NumberAnimation { duration: Motion.content.duration; easing: Motion.content.easing }
    }

    // Where each card last stood in the grid's content, by word id, so that
    // a card a change of the shown words moves (or rebuilds in another row)
    // slides from its old place, and one whose word left fades out there.
    // Moves while no such change is under way (a resize) just happen.
    property var places: ({})
    readonly property var noWord: ({ id: "", word: "", heardAs: [], autoAdded: false })
    property int leavingCards: 0
    readonly property bool shownMoving: shownMotion.running

    Timer {
        id: shownMotion
        // Long enough for the list to lay out the changed rows.
        interval: 150
    }
    Connections {
        target: page.rules
        function onShownChanging() { shownMotion.restart() }
    }

    // A card placed or moved: from its last place, if it had one.
    function cardMoved(card, animate) {
        const id = card.entry.id
        const now = card.place()
        const before = places[id]
        places[id] = now
        if (animate && before !== undefined && (before.x !== now.x || before.y !== now.y))
            card.slideFrom(before.x - now.x, before.y - now.y)
        return before !== undefined
    }
    function cardGone(entry) {
        if (!entry || entry.id === "" || !rules || rules.isShown(entry.id))
            return
        const place = places[entry.id]
        delete places[entry.id]
        // Only a card in sight fades out: one in the list's cache above or
        // below the view would cost a card for nothing.
        if (place === undefined || place.y + place.height <= grid.contentY
                || place.y >= grid.contentY + grid.height)
            return
        leavingCards += 1
        leavingCard.createObject(grid.contentItem, {
            entry: entry, x: place.x, y: place.y, width: place.width
        })
    }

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
                    visible: page.wordsShown > 0
                    readonly property bool wide: search.activeFocus || page.rules.query !== ""
                    implicitWidth: wide ? 280 : 220
                    implicitHeight: 34
                    opacity: page.wordsShown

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
                            // The field's whole height, so that Myanmar marks
                            // above the line are not clipped.
                            Layout.fillHeight: true
                            Layout.topMargin: 2
                            Layout.bottomMargin: 2
                            verticalAlignment: TextInput.AlignVCenter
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
                // Each block below the add bar brings its own gap, so the
                // filter's gap can come and go with it.
                spacing: 0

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
                    Layout.topMargin: 14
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

                Item {
                    visible: page.wordsShown > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: page.wordsShown * (14 + filter.implicitHeight)

                    SegmentedPill {
                        id: filter
                        objectName: "dictionaryFilter"
                        y: 14
                        opacity: page.wordsShown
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
        }

        // Content: the empty states or the grid of words.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The empty state fades as the first word comes and back as the
            // last goes (its own entrance plays inside).
            Item {
                anchors.fill: parent
                visible: opacity > 0
                opacity: 1 - page.wordsShown

                EmptyState {
                    objectName: "dictionaryEmpty"
                    anchors.centerIn: parent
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
                visible: page.rules.shownCount > 0 || page.leavingCards > 0
                opacity: page.wordsShown
                clip: true
                spacing: 10
                topMargin: 10
                bottomMargin: 28
                boundsBehavior: Flickable.StopAtBounds
                model: page.rules.grid
                // A search that drops rows and brings them back (a key typed
                // and erased) takes rows from the pool instead of building
                // their cards again.
                reuseItems: true
                // The rows of cards are no items to choose: a current row
                // would take the focus from the control a keyboard user is
                // on, and the arrow keys would move it to a row that shows no
                // focus.
                currentIndex: -1
                keyNavigationEnabled: false
                Component.onCompleted: page.rules.grid.width = Qt.binding(() => page.contentWidth)

                // Rows taken from the pool stand in the grid in another order
                // than they were made in; Tab follows the cards as they stand
                // and brings the one it reaches into view, and a removed word
                // or heard-as form leaves the keyboard on the card after it.
                PositionTabOrder {
                    target: grid.contentItem
                }
                FocusInView {
                    view: grid
                }
                FocusAfterRemoval {
                    view: grid
                }

                ScrollBar.vertical: ScrollBar {
                    policy: SystemPrefs.legacyScrollBars ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                delegate: Item {
                    id: gridRow

                    required property var cards

                    width: grid.width
                    implicitHeight: cardsRow.implicitHeight
                    // In the pool the row's cards let their words go, as
                    // cards that are destroyed do; taken back, they show the
                    // words of their new place.
                    ListView.onPooled: {
                        for (let i = 0; i < rowCards.count; ++i)
                            rowCards.itemAt(i).letGo()
                    }
                    ListView.onReused: {
                        for (let i = 0; i < rowCards.count; ++i)
                            rowCards.itemAt(i).takeUp()
                    }

                    Item {
                        id: cardsRow
                        x: page.columnX
                        implicitHeight: childrenRect.height

                        // One card per place of the row: when the row's
                        // words change, its cards stay and show the new
                        // words, so that a keystroke of the search builds
                        // no cards.
                        Repeater {
                            id: rowCards
                            model: gridRow.cards.length

                            WordCard {
                                id: card
                                required property int index
                                // A place the row is about to drop shows
                                // nothing meanwhile.
                                entry: gridRow.cards[index] ?? page.noWord
                                rules: page.rules
                                width: (page.contentWidth - 10 * (page.rules.grid.columns - 1)) / page.rules.grid.columns
                                x: index * (width + 10)
                                transform: Translate { id: shift }

                                // The card's place in the grid's content, apart
                                // from a slide in progress.
                                function place() {
                                    return Qt.rect(cardsRow.x + x, gridRow.y, width, height)
                                }
                                function slideFrom(dx, dy) {
                                    slide.stop()
                                    shift.x += dx
                                    shift.y += dy
                                    slide.start()
                                }
                                function enter() {
                                    opacity = 0
                                    scale = 0.96
                                    arrival.start()
                                }

                                // Whether the card's word stood somewhere before
                                // the card showed it; until its first turn is
                                // over, a word that did not only settles into
                                // its place.
                                property bool hadPlace: false
                                property bool fresh: true
                                property bool completed: false
                                // The word the card showed last.
                                property var shownEntry: null

                                function moved() {
                                    if (completed)
                                        page.cardMoved(card, page.shownMoving && (hadPlace || !fresh))
                                }
                                // The card shows a word here: one that stood
                                // elsewhere slides from there, a new one fades
                                // in.
                                function placeWord() {
                                    shownEntry = entry
                                    if (entry.id === "")
                                        return
                                    hadPlace = page.cardMoved(card, page.shownMoving)
                                    if (!hadPlace && page.shownMoving && page.rules.arrived(entry.id))
                                        enter()
                                }

                                function letGo() {
                                    page.cardGone(shownEntry)
                                    shownEntry = null
                                }
                                function takeUp() {
                                    if (shownEntry === null)
                                        placeWord()
                                }

                                Component.onCompleted: {
                                    completed = true
                                    placeWord()
                                }
                                // Another word in this place: the one it showed
                                // fades out where it stood if it left the grid.
                                onEntryChanged: {
                                    if (!completed || (shownEntry && shownEntry.id === entry.id))
                                        return
                                    const before = shownEntry
                                    slide.stop()
                                    arrival.stop()
                                    shift.x = 0
                                    shift.y = 0
                                    opacity = 1
                                    scale = 1
                                    if (before)
                                        page.cardGone(before)
                                    fresh = true
                                    freshness.restart()
                                    placeWord()
                                }
                                Component.onDestruction: page.cardGone(shownEntry)
                                onXChanged: moved()
                                Connections {
                                    target: gridRow
                                    function onYChanged() { card.moved() }
                                }
                                Timer {
                                    id: freshness
                                    running: true
                                    interval: 0
                                    onTriggered: card.fresh = false
                                }

                                ParallelAnimation {
                                    id: slide
                                    NumberAnimation {
                                        target: shift; property: "x"; to: 0
                                        duration: Motion.appear.duration; easing: Motion.appear.easing
                                    }
                                    NumberAnimation {
                                        target: shift; property: "y"; to: 0
                                        duration: Motion.appear.duration; easing: Motion.appear.easing
                                    }
                                }
                                ParallelAnimation {
                                    id: arrival
                                    NumberAnimation {
                                        target: card; property: "opacity"; to: 1
                                        duration: Motion.appear.duration; easing: Motion.appear.easing
                                    }
                                    NumberAnimation {
                                        target: card; property: "scale"; to: 1
                                        duration: Motion.appear.duration; easing: Motion.appear.easing
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // A card whose word left the grid: it fades out where it stood, shrinking
    // to 0.96 about its centre, and is gone.
    Component {
        id: leavingCard

        WordCard {
            id: ghost
            objectName: "leavingWordCard"
            rules: page.rules
            enabled: false
            Accessible.ignored: true

            SequentialAnimation {
                running: true
                ParallelAnimation {
                    NumberAnimation {
                        target: ghost; property: "opacity"; to: 0
                        duration: Motion.appear.duration; easing: Motion.appear.easing
                    }
                    NumberAnimation {
                        target: ghost; property: "scale"; to: 0.96
                        duration: Motion.appear.duration; easing: Motion.appear.easing
                    }
                }
                ScriptAction {
                    script: {
                        page.leavingCards -= 1
                        ghost.destroy()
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

        // The two fields share the width the button leaves equally, whatever
        // their text.
        Layout.fillWidth: true
        Layout.preferredWidth: 1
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
