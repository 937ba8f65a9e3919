import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.PageShared
import Olvarin.Window

// One entry of the feed: its piece of the day card, the row with the time,
// the transcript (clamped, compared with its original, or in the editor)
// and the copy and "More" buttons, and the divider below unless it closes
// the day. Every state it shows lives in `page`.
Item {
    id: entry

    required property HistoryPage page
    required property string entryId
    required property string text
    required property var createdAt
    required property bool firstOfDay
    required property bool lastOfDay
    required property string note
    required property bool hasNote
    required property string originalText
    required property bool hasOriginal
    // Opens the shared entry menu: (entry id, anchor item or null, with "Copy").
    property var openMenu: function (id, anchor, withCopy) {}

    readonly property bool arrived: page.arrivedId === entryId
    readonly property bool copied: page.copiedId === entryId
    readonly property bool editing: page.editingId === entryId
    readonly property bool comparing: page.originalId === entryId && hasOriginal
    readonly property bool expanded: page.expandedId === entryId

    implicitHeight: column.implicitHeight

    function focusMore() { moreButton.forceActiveFocus(Qt.OtherFocusReason) }

    // The day card's soft shadow (light scheme only), drawn row by row: each
    // row shades its own band of a card that runs on past it, so the bands
    // join without seams; the first row's band reaches above the card and
    // the last row's below it.
    SoftShadow {
        id: shadow
        objectName: "rowShadow"
        visible: !OlvarinTheme.dark
        // The card's shape, moved 4 down, ending at this row's ends only
        // where the card does.
        readonly property real above: entry.firstOfDay ? 0 : 2 * spread + 18
        readonly property real below: entry.lastOfDay ? 0 : 2 * spread + 18
        readonly property real bandTop: entry.firstOfDay ? -spread : 0
        readonly property real bandBottom: entry.height + (entry.lastOfDay ? spread + 4 : 0)
        x: -spread
        y: -spread + 4 - above
        width: entry.width + 2 * spread
        height: entry.height + 2 * spread + above + below
        drawnArea: Qt.rect(0, bandTop - y, width, bandBottom - bandTop)
        radius: 18
        blur: 9
        color: Qt.rgba(0, 0, 0, 0.045)
    }

    CardPiece {
        anchors.fill: parent
        first: entry.firstOfDay
        last: entry.lastOfDay
        hovered: row.hovered
        arrived: entry.arrived
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: entry.openMenu(entry.entryId, null, true)
    }

    Column {
        id: column
        width: entry.width

        TranscriptRow {
            id: row
            objectName: "transcriptRow"
            width: parent.width
            arrived: entry.arrived
            pinned: entry.copied || entry.editing

            // Exactly 62 wide, whatever the time's text, so that every
            // transcript starts at the same x.
            time: Item {
                objectName: "rowTimeColumn"
                implicitWidth: 62
                implicitHeight: timeColumn.implicitHeight

                Column {
                    id: timeColumn
                    width: 62
                    topPadding: 3
                    spacing: 5

                    Text {
                        objectName: "rowTime"
                        text: Formats.locale, Formats.clockTime(entry.createdAt)
                        textFormat: Text.PlainText
                        color: OlvarinTheme.secondary
                        font.pixelSize: 12
                        HoverTip {
                            text: Formats.locale, entry.page.detail(entry.entryId)
                            shown: timeHover.hovered
                        }
                        HoverHandler { id: timeHover }
                    }
                    ControlIcon {
                        visible: entry.hasNote
                        icon: "info"
                        size: 14
                        weight: 1.5
                        color: OlvarinTheme.secondary
                        Accessible.ignored: false
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTr(entry.note)
                        HoverTip {
                            text: qsTr(entry.note)
                            shown: noteHover.hovered
                        }
                        HoverHandler { id: noteHover }
                    }
                }
            }

            // The transcript in its presentation. A switch between
            // presentations (expanding, comparing, editing) moves the height
            // from the old to the new with the row motion while the new
            // presentation fades in.
            content: Item {
                id: presentation
                objectName: "rowPresentation"

                property bool morphing: false
                property real morphHeight: 0

                implicitHeight: morphing ? morphHeight : shown.implicitHeight
                clip: morphing

                function morphFrom() {
                    morph.stop()
                    morphHeight = implicitHeight
                    morphing = true
                    Qt.callLater(morphTo)
                }
                // Heads for the new presentation's height; again if that
                // height settles later (a column lays out on the next frame).
                function morphTo() {
                    morph.stop()
                    morph.to = shown.implicitHeight
                    morph.start()
                }

                NumberAnimation {
                    id: morph
                    target: presentation
                    property: "morphHeight"
                    duration: Motion.content.duration
                    easing: Motion.content.easing
                    onFinished: presentation.morphing = false
                }
                Connections {
                    target: entry.page
                    function onPresentationChanging(ids) {
                        if (ids.indexOf(entry.entryId) >= 0)
                            presentation.morphFrom()
                    }
                }

                Loader {
                    id: shown
                    objectName: "rowContent"
                    width: parent.width
                    sourceComponent: entry.editing ? editorView : entry.comparing ? comparisonView : clampedView
                    onImplicitHeightChanged: {
                        if (presentation.morphing && implicitHeight !== morph.to)
                            presentation.morphTo()
                    }
                    onLoaded: {
                        if (!presentation.morphing)
                            return
                        item.opacity = 0
                        fadeIn.target = item
                        fadeIn.restart()
                    }
                    NumberAnimation {
                        id: fadeIn
                        property: "opacity"
                        to: 1
                        duration: Motion.content.duration
                        easing: Motion.content.easing
                    }
                }
            }

            actions: Row {
                spacing: 2

                IconButton {
                    id: copyButton
                    objectName: "copyButton"
                    size: 30
                    iconName: ""
                    label: entry.copied ? "Copied" : "Copy transcript"
                    enabled: !entry.editing
                    tip: text
                    onClicked: entry.page.copy(entry.entryId)

                    // The copy icon and the check swap with a fade and a
                    // scale from 0.5 about their centre.
                    ControlIcon {
                        objectName: "copyIcon"
                        anchors.centerIn: parent
                        icon: "copy"
                        size: 18
                        weight: 1.5
                        color: copyButton.iconColor
                        opacity: entry.copied ? 0 : 1
                        scale: entry.copied ? 0.5 : 1
                        Behavior on opacity {
                            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                        }
                        Behavior on scale {
                            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                        }
                    }
                    Loader {
                        objectName: "copiedCheckSlot"
                        anchors.centerIn: parent
                        active: entry.copied || opacity > 0
                        opacity: entry.copied ? 1 : 0
                        scale: entry.copied ? 1 : 0.5
                        Behavior on opacity {
                            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                        }
                        Behavior on scale {
                            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                        }
                        sourceComponent: DrawnCheck {
                            objectName: "copiedCheck"
                            size: 18
                            color: OlvarinTheme.positive
                        }
                    }
                }
                IconButton {
                    id: moreButton
                    objectName: "moreButton"
                    size: 30
                    iconName: "more"
                    iconSize: 18
                    iconWeight: 1.5
                    label: Formats.locale, entry.page.moreLabel(entry.entryId)
                    tip: qsTr("More")
                    onClicked: entry.openMenu(entry.entryId, moreButton, false)
                }
            }
        }

        RowDivider {
            visible: !entry.lastOfDay
            width: parent.width - 18
            inset: 18
        }
    }

    Component {
        id: clampedView
        FeedTranscript {
            text: entry.text
            expanded: entry.expanded
            onToggle: entry.page.toggleExpanded(entry.entryId)
        }
    }

    Component {
        id: comparisonView
        Column {
            spacing: 8
            HistoryLabel { title: "Original" }
            TranscriptText {
                objectName: "originalText"
                width: parent.width
                text: entry.originalText
                color: OlvarinTheme.secondary
            }
            HistoryLabel { title: "Current"; topPadding: 6 }
            TranscriptText {
                width: parent.width
                text: entry.text
            }
            LinkButton {
                id: hideLink
                objectName: "hideOriginalLink"
                title: "Hide original"
                implicitWidth: hideLabel.implicitWidth
                implicitHeight: hideLabel.implicitHeight
                contentItem: Item {}
                onClicked: entry.page.hideOriginal()
                PillLabel {
                    id: hideLabel
                    title: "Hide original"
                    icon: "eyeOff"
                    iconSize: 14
                    color: OlvarinTheme.accentInk
                    font: hideLink.font
                }
            }
        }
    }

    Component {
        id: editorView
        ColumnLayout {
            id: editor
            spacing: 10

            // Whether the editor closes with a button or a key, the keyboard
            // stays on its row, on the More button, rather than nowhere.
            function leave(close) {
                close()
                if (!entry.editing)
                    moreButton.forceActiveFocus(Qt.OtherFocusReason)
            }
            function cancel() { leave(() => entry.page.cancelEdit()) }
            function save() { leave(() => entry.page.save(entry.entryId)) }

            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: 170
                background: Rectangle {
                    radius: 12
                    color: OlvarinTheme.field
                    border.width: 1.5
                    border.color: OlvarinTheme.accent
                }
                TextArea {
                    id: editorText
                    objectName: "transcriptEditor"
                    text: entry.page.draft
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    padding: 10
                    font.pixelSize: 15
                    color: OlvarinTheme.ink
                    selectionColor: OlvarinTheme.accentSoft
                    selectedTextColor: OlvarinTheme.ink
                    background: null
                    Accessible.name: qsTr("Edit transcript")
                    onTextChanged: entry.page.draft = text
                    // Tab leaves the text for Cancel and Save instead of
                    // typing a tab. The editor binds no other keys: Return
                    // types a line break.
                    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    Component.onCompleted: {
                        if (entry.page.takeEditorFocus())
                            forceActiveFocus()
                    }
                    TextClamp {
                        target: editorText
                        lines: 1000000
                        spacing: 6
                    }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                PillButton {
                    objectName: "cancelButton"
                    title: "Cancel"
                    kind: PillButton.Soft
                    size: PillButton.Small
                    onClicked: editor.cancel()
                }
                PillButton {
                    objectName: "saveButton"
                    title: "Save"
                    kind: PillButton.Primary
                    size: PillButton.Small
                    enabled: entry.page.canSave
                    onClicked: editor.save()
                }
            }
        }
    }
}
