import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.PageShared
import Olvarin.Session
import Olvarin.VoiceTests
import Olvarin.VoiceTestsPage

// The Voice tests page: guided recording of the Burmese prompt packs, or the
// saved takes with the comparison of both speech models (or of the raw
// transcript against the polished text).
Item {
    id: page
    objectName: "testRecordingsView"

    required property Dictation model
    required property TestRecordings tests
    // What a comparison is handed: the runtime folder of the engine and, for
    // raw against polished, the formatter.
    property LocalEngine engine: null
    property SmartFormatter formatter: null
    // While it captures a new shortcut no guided take starts.
    property GlobalShortcut shortcut: null

    property bool formatting: true
    property bool guided: true

    // The block of content, at most 1120 wide, centred in the page.
    readonly property real blockWidth: Math.min(1120, width - 72)
    readonly property real blockX: Math.max(36, (width - blockWidth) / 2)

    readonly property alias locks: locks
    // How far the page is scrolled from its top.
    readonly property real scrolled: scroller.contentY

    VoiceTestLocks {
        id: locks
        listening: page.model.phase === Dictation.Phase.listening
        working: page.model.working
        transcribing: page.model.phase === Dictation.Phase.transcribing
        savePending: page.model.guidedSavePending
        comparing: page.tests.comparing
        guidedTake: page.model.hasGuidedPrompt
        capturing: page.shortcut ? page.shortcut.capturing : false
        hasTakes: takeList.count > 0
    }

    TakeListModel {
        id: takeList
        store: page.tests
    }

    Component.onCompleted: if (!tests.comparing) tests.reload()
    Component.onDestruction: tests.stopPlayback()

    Connections {
        target: page.model
        function onLatestGuidedRecordingIdChanged() {
            if (page.guided)
                reviewScroll.restart()
        }
    }
    Connections {
        target: VoiceTestDesk.places
        function onChanged() {
            if (page.guided) {
                scroll.stop()
                page.scrollTo(page.offsetOf(guidedLoader))
            }
        }
    }

    function offsetOf(item) {
        const y = item.mapToItem(scroller.contentItem, 0, 0).y
        return Math.max(0, Math.min(y, scroller.contentHeight - scroller.height))
    }
    function scrollTo(y) {
        scroller.contentY = y
        page.holdAnchor()
    }

    // What the user looks at stays where it is while something above it
    // appears, grows or goes: the field being typed into when it shows, else
    // the innermost item at the top of the view. Once the layouts have
    // settled, before each frame, the page scrolls by as much as that item
    // moved.
    property Item anchorItem: null
    property real anchorY: 0
    property bool adjusting: false
    function anchorCandidate() {
        const focused = page.Window.activeFocusItem
        let inside = focused
        while (inside && inside !== scroller.contentItem)
            inside = inside.parent
        if (inside) {
            const shownAt = focused.mapToItem(scroller, 0, 0).y
            if (shownAt + focused.height > 0 && shownAt < scroller.height)
                return focused
        }
        // Down through the items across the top of the view, or the first
        // below it.
        const top = scroller.contentY
        let item = scroller.contentItem
        for (;;) {
            let next = null
            let nextY = Infinity
            for (let i = 0; i < item.children.length; ++i) {
                const each = item.children[i]
                if (!each.visible || each.height <= 0)
                    continue
                const y = each.mapToItem(scroller.contentItem, 0, 0).y
                if (y + each.height > top && y < nextY) {
                    next = each
                    nextY = y
                }
            }
            if (!next)
                return item === scroller.contentItem ? null : item
            item = next
            if (nextY >= top)
                return item
        }
    }
    function holdAnchor() {
        anchorItem = anchorCandidate()
        if (anchorItem)
            anchorY = anchorItem.mapToItem(scroller.contentItem, 0, 0).y
    }
    function keepAnchor() {
        if (adjusting)
            return
        adjusting = true
        if (anchorItem && !scroll.running) {
            const moved = anchorItem.mapToItem(scroller.contentItem, 0, 0).y - anchorY
            const bottom = Math.max(0, scroller.contentHeight - scroller.height)
            if (moved !== 0)
                scroller.contentY = Math.max(0, Math.min(bottom, scroller.contentY + moved))
        }
        holdAnchor()
        adjusting = false
    }

    // The review card of a newly saved take is laid out over the next
    // frames, and the card it replaces may differ in height, which moves
    // everything below the title: each step of the scroll reads where the
    // card is now, so the scroll ends with the card at the top.
    property real reviewScrollStart: 0
    property real reviewScrollProgress: 0
    function reviewCard() {
        return guidedLoader.item ? guidedLoader.item.reviewCard : null
    }
    onReviewScrollProgressChanged: {
        const card = reviewCard()
        if (scroll.running && card)
            scroller.contentY = reviewScrollStart + (offsetOf(card) - reviewScrollStart) * reviewScrollProgress
    }
    Timer {
        id: reviewScroll
        interval: 0
        onTriggered: {
            if (!page.reviewCard())
                return
            page.reviewScrollStart = scroller.contentY
            scroll.restart()
        }
    }
    NumberAnimation {
        id: scroll
        target: page
        property: "reviewScrollProgress"
        from: 0
        to: 1
        duration: Motion.appear.duration
        easing: Motion.appear.easing
        onFinished: page.holdAnchor()
    }

    Flickable {
        id: scroller
        objectName: "testsScroll"
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        contentWidth: width
        contentHeight: (takesSpace.visible ? takesSpace.y + takesSpace.height : column.y + column.height) + 32
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        onContentYChanged: if (!page.adjusting) page.holdAnchor()

        // Tab brings a control below the fold into view.
        FocusInView {
            view: scroller
        }

        Column {
            id: column
            y: 46
            x: page.blockX
            width: page.blockWidth
            spacing: 20

            RowLayout {
                spacing: 16
                width: parent.width
                PageTitle { title: "Voice tests" }
                Item { Layout.fillWidth: true }
                SegmentedPill {
                    objectName: "modeControl"
                    enabled: !locks.modeLocked
                    selection: page.guided
                    options: [{ value: true, title: "Guided" }, { value: false, title: "Compare" }]
                    onPicked: value => page.guided = value
                    Accessible.name: qsTr("Voice tests mode")
                }
            }

            Loader {
                id: guidedLoader
                objectName: "guided-top"
                active: page.guided
                visible: active
                width: parent.width
                sourceComponent: GuidedRecordingView {
                    model: page.model
                    tests: page.tests
                    places: VoiceTestDesk.places
                    locks: page.locks
                }
                onLoaded: fadeIn.createObject(item)
            }

            Item {
                objectName: "comparisonCard"
                visible: !page.guided
                width: parent.width
                height: cardColumn.implicitHeight
                onVisibleChanged: if (visible) fadeIn.createObject(this)
                CardSurface {
                    anchors.fill: parent
                    radius: 18
                }
                ColumnLayout {
                    id: cardColumn
                    width: parent.width
                    spacing: 0
                    SettingRow {
                        icon: "save"
                        title: "Save test recordings"
                        // The takes stay on disk; only the switch turns off at quit.
                        caption: "Keeps finished dictations as test takes on this computer. Saving turns off when you quit."
                        SettingSwitch {
                            objectName: "saveSwitch"
                            label: "Save test recordings"
                            on: page.tests.savingEnabled
                            enabled: locks.saveSwitchEnabled
                            onSwitched: value => page.tests.savingEnabled = value
                        }
                    }
                    RowDivider {
                        inset: 16
                        Layout.fillWidth: true
                    }
                    RowLayout {
                        spacing: 10
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        SegmentedPill {
                            objectName: "kindControl"
                            enabled: locks.kindEnabled
                            selection: page.formatting
                            options: [{ value: true, title: "Polish" }, { value: false, title: "Speech models" }]
                            onPicked: value => page.formatting = value
                            Accessible.name: qsTr("Comparison")
                        }
                        InfoButton {
                            objectName: "kindInfo"
                            text: qsTr(page.formatting
                                  ? "Both Qir models use the same saved audio. Each polished result uses the exact raw transcript beside it. Total time includes polishing; model loading is excluded."
                                  : "Results use identical audio and settings, with no cleanup. Time excludes model loading. Add a reference to see character error rate (lower is better); spacing is ignored, punctuation and case count.")
                        }
                        Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                        IconButton {
                            objectName: "folderButton"
                            size: 32
                            iconName: "folder"
                            iconSize: 18
                            label: "Show test folder"
                            enabled: locks.folderEnabled
                            tip: qsTr("Show test folder")
                            onClicked: VoiceTestDesk.showFolder(page.tests.directory)
                        }
                        Spinner {
                            visible: page.tests.comparing
                            size: 16
                            color: OlvarinTheme.secondary
                        }
                        PillButton {
                            objectName: "cancelComparison"
                            visible: page.tests.comparing
                            kind: PillButton.Soft
                            title: "Cancel"
                            onClicked: page.tests.cancelComparison()
                        }
                        PillButton {
                            objectName: "compareButton"
                            visible: !page.tests.comparing
                            kind: PillButton.Primary
                            title: page.formatting ? "Compare raw & polished" : "Compare 0.6B & 1.7B"
                            iconName: "compare"
                            iconSize: 16
                            enabled: locks.compareEnabled
                            onClicked: page.tests.startComparison(page.engine, page.formatting ? page.formatter : null)
                        }
                    }
                    Text {
                        objectName: "progressLine"
                        visible: page.tests.progress !== ""
                        textFormat: Text.PlainText
                        text: page.tests.progress
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.bottomMargin: 12
                        font.pixelSize: 12
                        color: OlvarinTheme.secondary
                    }
                }
            }

            Notice {
                objectName: "comparisonError"
                visible: !page.guided && page.tests.error !== ""
                width: parent.width
                text: page.tests.error
                icon: "alertCircle"
                tint: OlvarinTheme.recording
            }

            EmptyState {
                objectName: "noTakes"
                visible: !page.guided && takeList.count === 0
                width: parent.width
                height: 260
                icon: "wave"
                title: "No saved takes"
                extra: Text {
                    text: qsTr("Turn on saving, then dictate.")
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: OlvarinTheme.secondary
                }
            }
        }

        // One row per take, built only while in or near the view; a row
        // whose reference editor is open stays built while scrolled away, so
        // nothing typed is lost. A row not built keeps its last height.
        Column {
            id: takesSpace
            objectName: "takeRows"
            visible: !page.guided && takeList.count > 0
            x: column.x
            y: column.y + column.height + column.spacing
            width: column.width
            spacing: 20

            // Rows are placed at once, so that the rows then in the view are
            // built before anyone looks.
            Repeater {
                model: page.guided ? null : takeList
                onCountChanged: takesSpace.forceLayout()
                delegate: Loader {
                    id: slot
                    required property string takeId
                    required property int index
                    property real lastHeight: 320
                    readonly property real placeTop: takesSpace.y + y
                    // A row just made has no place until the column lays it out.
                    readonly property bool near: (index === 0 || y > 0)
                                                 && placeTop + lastHeight > scroller.contentY - scroller.height
                                                 && placeTop < scroller.contentY + 2 * scroller.height
                    width: takesSpace.width
                    height: item ? item.implicitHeight : lastHeight
                    // Later, as whether it is near depends on it.
                    onHeightChanged: {
                        takesSpace.forceLayout()
                        if (item)
                            Qt.callLater(remember)
                    }
                    function remember() {
                        if (item)
                            lastHeight = height
                    }
                    // Set by the row: its editor is open.
                    property bool editing: false
                    active: near || editing
                    sourceComponent: TestRecordingRow {
                        sampleId: slot.takeId
                        tests: page.tests
                        busy: locks.busy
                        formatting: page.formatting
                        onEditingChanged: slot.editing = editing
                    }
                }
            }
        }
    }

    Connections {
        target: page.Window.window
        function onAfterAnimating() { page.keepAnchor() }
        function onActiveFocusItemChanged() { page.holdAnchor() }
    }

    Component {
        id: fadeIn
        OpacityAnimator {
            target: parent
            from: 0
            to: 1
            duration: Motion.appear.duration
            easing: Motion.appear.easing
            running: true
            onFinished: destroy()
        }
    }
}
