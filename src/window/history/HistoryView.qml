import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Session
import Olvarin.PageShared
import Olvarin.Window

// The History page: the title and search field, the notices, and the
// transcripts of the search by day, or an empty state. All its state is the
// HistoryPage below; this view lays it out and draws it.
Item {
    id: view
    objectName: "historyView"

    required property Dictation model
    required property TranscriptHistory history
    required property WordDictionary dictionary
    required property GlobalShortcut shortcut

    readonly property real inset: SystemPrefs.legacyScrollBars ? SystemPrefs.legacyScrollBarWidth : 0
    readonly property real columnWidth: Math.min(1120, width)
    readonly property alias state: pageState

    HistoryPage {
        id: pageState
        objectName: "historyPage"
        model: view.model
        history: view.history
        dictionary: view.dictionary
    }

    // A new list (another search) is shown from its top at once: no scroll
    // animation, and no row fades in or out. The list applies the change
    // when it is positioned, so the transitions are off only for it.
    Connections {
        target: pageState.feed
        function onReplaced() {
            scroll.stop()
            feed.replacing = true
            feed.positionViewAtBeginning()
            feed.replacing = false
        }
    }

    Connections {
        target: pageState
        function onScrollToTop() {
            scroll.stop()
            scroll.from = feed.contentY
            scroll.to = feed.originY
            scroll.start()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header: the title and the search field.
        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 56

            RowLayout {
                id: header
                x: (view.width - view.columnWidth) / 2 + 36
                y: 46
                width: view.columnWidth - 72 - view.inset
                spacing: 16

                PageTitle {
                    title: "History"
                    Layout.fillWidth: true
                }
                HistorySearchField {
                    objectName: "searchField"
                    page: pageState
                }
            }
        }

        // The notices. Each slot holds its notice and the gap below it, so a
        // notice that slides in or out moves the ones below and the feed
        // with it. The stack is as high as its slots: a Column keeps its
        // height when its last shown slot hides at once.
        Item {
            objectName: "notices"
            Layout.fillWidth: true
            implicitHeight: storeSlot.implicitHeight + copySlot.implicitHeight + learnedSlot.implicitHeight
                            + deletedSlot.implicitHeight
            // Told to the page's layout directly: it does not always hear a
            // child's implicit height fall to 0.
            Layout.preferredHeight: implicitHeight

            Column {
                x: (view.width - view.columnWidth) / 2 + 36
                width: view.columnWidth - 72 - view.inset

                NoticeSlot {
                    id: storeSlot
                    shown: view.history.error !== ""
                    Notice {
                        objectName: "storeNotice"
                        width: parent.width
                        text: view.history.error
                        icon: "alertCircle"
                        tint: OlvarinTheme.recording
                        trailing: PillButton {
                            objectName: "storeRetry"
                            title: "Retry"
                            kind: PillButton.Soft
                            size: PillButton.Small
                            onClicked: pageState.retry()
                        }
                    }
                }
                NoticeSlot {
                    id: copySlot
                    shown: pageState.copyError !== ""
                    Notice {
                        objectName: "copyNotice"
                        width: parent.width
                        text: pageState.copyError
                        icon: "alertCircle"
                        tint: OlvarinTheme.recording
                    }
                }
                NoticeSlot {
                    id: learnedSlot
                    shown: pageState.hasLearned
                    slides: true
                    Notice {
                        id: learnedNotice
                        objectName: "learnedNotice"
                        width: parent.width
                        icon: "textCheck"
                        tint: OlvarinTheme.accent
                        trailing: UndoAndDismiss {
                            dismissLabel: "Dismiss"
                            onUndo: pageState.undoLearned()
                            onDismiss: pageState.dismissLearned()
                        }
                        // Keeps its text while it leaves.
                        Binding on text {
                            when: pageState.hasLearned
                            value: pageState.learnedText
                            restoreMode: Binding.RestoreNone
                        }
                    }
                }
                NoticeSlot {
                    id: deletedSlot
                    shown: pageState.deletedId !== ""
                    slides: true
                    Notice {
                        objectName: "deletedNotice"
                        width: parent.width
                        text: "Deleted"
                        icon: "trash"
                        tint: OlvarinTheme.secondary
                        trailing: UndoAndDismiss {
                            dismissLabel: "Dismiss undo"
                            onUndo: pageState.undoDelete()
                            onDismiss: pageState.dismissDeleted()
                        }
                    }
                }
            }
        }

        // The feed, or what shows when it is empty.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            EmptyState {
                objectName: "noDictations"
                anchors.centerIn: parent
                visible: pageState.emptyState === HistoryPage.EmptyState.noDictations
                icon: "mic"
                title: "No dictations yet"
                extra: Row {
                    spacing: 7
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Localization.burmese ? "ဘယ် app မှာမဆို" : "Press"
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: OlvarinTheme.secondary
                    }
                    KeyCap {
                        anchors.verticalCenter: parent.verticalCenter
                        label: view.shortcut.shortcut.label
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Localization.burmese ? "ကို နှိပ်ပါ" : "in any app"
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: OlvarinTheme.secondary
                    }
                }
            }

            EmptyState {
                objectName: "noMatches"
                anchors.centerIn: parent
                visible: pageState.emptyState === HistoryPage.EmptyState.noMatches
                icon: "search"
                title: "No matches"
                extra: PillButton {
                    title: "Clear search"
                    kind: PillButton.Soft
                    size: PillButton.Small
                    onClicked: pageState.clearSearch()
                }
            }

            ListView {
                id: feed
                objectName: "feed"
                anchors.fill: parent
                visible: pageState.emptyState === HistoryPage.EmptyState.none
                clip: true
                model: pageState.feed
                reuseItems: true
                boundsBehavior: Flickable.StopAtBounds
                property bool replacing: false
                // No rows made ahead beyond the view: a search shows a new
                // list, and rows made for the margin cost a keystroke's frame
                // while nobody sees them. Scrolling takes rows from the pool.
                cacheBuffer: 0
                // The rows are no items to choose: a current row would take the
                // focus from the control a keyboard user is on whenever rows
                // come or go, and the arrow keys would move it to a row that
                // shows no focus.
                currentIndex: -1
                keyNavigationEnabled: false

                // Rows taken from the pool stand in the list in another order
                // than they were made in; Tab follows the rows as they stand
                // and brings the one it reaches into view.
                PositionTabOrder {
                    target: feed.contentItem
                }
                FocusInView {
                    view: feed
                }

                // The very top of the content, above the first day.
                header: Item {
                    objectName: "feedStart"
                    width: feed.width
                    height: 0
                }
                footer: Item {
                    width: feed.width
                    height: 28
                }

                section.property: "day"
                section.delegate: Item {
                    id: heading
                    required property string section
                    width: feed.width
                    // Fixed, so that the list's layout never waits on the
                    // script of the day's name.
                    height: 50

                    Row {
                        id: headingRow
                        x: (feed.width - view.columnWidth) / 2 + 36 + 4
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 10
                        spacing: 8
                        Text {
                            id: dayName
                            objectName: "dayTitle"
                            text: Formats.locale, pageState.dayStamp, pageState.sectionTitle(heading.section)
                            textFormat: Text.PlainText
                            color: OlvarinTheme.ink
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            objectName: "dayDate"
                            anchors.baseline: dayName.baseline
                            text: Formats.locale, pageState.sectionDate(heading.section)
                            textFormat: Text.PlainText
                            color: OlvarinTheme.secondary
                            font.pixelSize: 12
                        }
                    }
                }

                delegate: Item {
                    id: slot
                    required property var model
                    required property int index
                    width: feed.width
                    implicitHeight: row.implicitHeight
                    // A row that has left the list takes no clicks and no
                    // keyboard focus, neither while it fades out nor if the
                    // list fails to let go of it: a reset made while rows
                    // fade out can leave one behind, transparent.
                    enabled: index >= 0
                    // A row the remove transition faded out goes back to the
                    // pool at opacity 0; a row taken from it is shown again,
                    // whether or not an add transition plays (a new list
                    // plays none).
                    ListView.onReused: opacity = 1

                    function focusMore() { row.focusMore() }

                    HistoryRow {
                        id: row
                        x: (feed.width - view.columnWidth) / 2 + 36
                        width: view.columnWidth - 72
                        page: pageState
                        entryId: slot.model.entryId
                        text: slot.model.text
                        createdAt: slot.model.createdAt
                        firstOfDay: slot.model.firstOfDay
                        lastOfDay: slot.model.lastOfDay
                        note: slot.model.note
                        hasNote: slot.model.hasNote
                        originalText: slot.model.originalText
                        hasOriginal: slot.model.hasOriginal
                        openMenu: entryMenu.openFor
                    }
                }

                // A row deleted from the keyboard leaves the focus on the list
                // or the window, where nobody sees it: it goes to the row that
                // took its place, or the new last row.
                function focusRowNear(index) {
                    const focused = view.Window.activeFocusItem
                    if (focused && focused !== view.Window.contentItem && focused !== feed)
                        return
                    // The rows stand where the removal puts them only once laid out.
                    forceLayout()
                    const slot = itemAtIndex(Math.min(index, count - 1))
                    if (slot)
                        slot.focusMore()
                }

                // A row moved while a transition plays on it keeps the place
                // the transition set out for: rows that get their heights
                // only once laid out (new rows, rows whose texts wrap anew)
                // would stay over each other. Once the transitions are over
                // every row goes to its place: a change of a display margin
                // lays the rows out again, and the margin ends as it was.
                function placeRows() {
                    if (addTransition.running || displacedTransition.running)
                        return
                    displayMarginEnd += 1
                    displayMarginEnd -= 1
                }

                add: Transition {
                    id: addTransition
                    enabled: !feed.replacing
                    onRunningChanged: feed.placeRows()
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.appear.duration; easing: Motion.appear.easing }
                }
                remove: Transition {
                    enabled: !feed.replacing
                    NumberAnimation { property: "opacity"; to: 0; duration: Motion.appear.duration; easing: Motion.appear.easing }
                }
                displaced: Transition {
                    id: displacedTransition
                    enabled: !feed.replacing
                    onRunningChanged: feed.placeRows()
                    NumberAnimation { property: "y"; duration: Motion.appear.duration; easing: Motion.appear.easing }
                    // A row displaced while it was still arriving ends up shown.
                    NumberAnimation { property: "opacity"; to: 1; duration: Motion.appear.duration; easing: Motion.appear.easing }
                }

                ScrollBar.vertical: ScrollBar {
                    policy: SystemPrefs.legacyScrollBars ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                NumberAnimation {
                    id: scroll
                    target: feed
                    property: "contentY"
                    duration: Motion.content.duration
                    easing: Motion.content.easing
                }
            }
        }
    }

    // The menu of an entry, shared by the rows' "More" buttons and their
    // context menus.
    PopupMenu {
        id: entryMenu
        objectName: "entryMenu"

        property string entryId
        property var items: []
        // The row of the More button that opened the menu, or -1.
        property int rowIndex: -1

        // Under the anchor item, or at the pointer when there is none.
        function openFor(id, anchor, withCopy) {
            entryId = id
            const at = anchor ? anchor.mapToItem(feed.contentItem, 0, 0) : null
            rowIndex = at ? feed.indexAt(at.x, at.y) : -1
            items = pageState.menuItems(id, withCopy)
            if (anchor)
                popup(anchor, 0, anchor.height)
            else
                popup()
        }

        Instantiator {
            model: entryMenu.items
            delegate: PopupMenuItem {
                required property var modelData
                text: qsTr(modelData.title)
                enabled: modelData.enabled
                onTriggered: pageState.perform(modelData.action, entryMenu.entryId)
            }
            onObjectAdded: (index, object) => entryMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => entryMenu.removeItem(object)
        }
        PopupMenuSeparator {}
        PopupMenuItem {
            objectName: "deleteItem"
            text: qsTr("Delete")
            destructive: true
            onTriggered: {
                const at = entryMenu.rowIndex
                pageState.perform("remove", entryMenu.entryId)
                if (at >= 0)
                    Qt.callLater(feed.focusRowNear, at)
            }
        }
    }

    // A notice of the stack with the gap below it. `shown` brings it in and
    // takes it out; with `slides` it moves in from and out to the top edge
    // while fading, otherwise it comes and goes at once. Either way the
    // notices below and the feed move with the stack's appear spring.
    component NoticeSlot: Item {
        id: noticeSlot

        property bool shown: false
        property bool slides: false
        default property alias content: holder.data
        property real progress: shown ? 1 : 0

        width: parent ? parent.width : 0
        visible: progress > 0
        implicitHeight: Math.max(0, progress) * (holder.implicitHeight + 8)
        clip: progress < 1

        Behavior on progress {
            enabled: noticeSlot.slides
            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
        }

        Item {
            id: holder
            width: parent.width
            implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
            y: -(1 - noticeSlot.progress) * implicitHeight
            opacity: Math.min(1, Math.max(0, noticeSlot.progress))
        }
    }
}
