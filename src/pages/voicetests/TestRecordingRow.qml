import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.PageShared
import Olvarin.VoiceTests
import Olvarin.VoiceTestsPage

// One saved take in the comparison list: when and how it was recorded, play
// and delete, the recognised text, the reference and its editor, and the
// comparison results of both models (or the raw and polished pairs).
Item {
    id: row
    objectName: "testRecordingRow"

    required property string sampleId
    required property TestRecordings tests
    property bool busy: false
    property bool formatting: false

    property bool editing: false

    implicitHeight: card.implicitHeight + 36

    TakeRowModel {
        id: take
        store: row.tests
        takeId: row.sampleId
    }

    component FieldLabel: Text {
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: OlvarinTheme.secondary
    }
    component Body: SelectableText {
        font.pixelSize: 14
        ScriptLeading.size: 14
        Layout.fillWidth: true
    }
    component Small: Text {
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: OlvarinTheme.secondary
    }

    // One of two columns of equal width, and a wrapping text across it.
    component Half: Column {
        width: (parent.width - 24) / 2
        spacing: 8
    }
    component HalfText: Body {
        width: parent.width
    }
    // The timing of a comparison and the button that copies its text.
    component Footer: RowLayout {
        id: footer
        property string timing
        property string copyText
        width: parent.width
        Small {
            text: footer.timing
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        CopyButton { text: footer.copyText }
    }

    CardSurface {
        anchors.fill: parent
        radius: 18
    }

    ColumnLayout {
        id: card
        x: 18
        y: 18
        width: row.width - 36
        spacing: 16

        RowLayout {
            spacing: 6
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 3
                Text {
                    objectName: "takeDate"
                    textFormat: Text.PlainText
                    text: Formats.locale, Formats.skeleton(take.createdAt, "yMMMdjmm")
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: OlvarinTheme.ink
                }
                Small {
                    objectName: "takeMeta"
                    text: take.meta
                }
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "playButton"
                size: 32
                iconName: take.playing ? "stop" : "play"
                iconSize: 18
                label: take.playing ? "Stop" : "Play"
                enabled: !row.tests.comparing && !row.busy
                tip: qsTr(take.playing ? "Stop" : "Play")
                onClicked: row.tests.play(row.sampleId)
            }
            IconButton {
                objectName: "deleteButton"
                size: 32
                iconName: "trash"
                iconSize: 18
                label: "Delete recording"
                enabled: !row.tests.comparing
                tip: qsTr("Delete")
                onClicked: deleteQuestion.open()
            }
        }

        ColumnLayout {
            visible: !row.formatting && take.originalTranscript !== ""
            spacing: 5
            Layout.fillWidth: true
            FieldLabel { text: qsTr("Original dictation") }
            Body {
                objectName: "originalText"
                text: take.originalTranscript
            }
        }

        ColumnLayout {
            visible: !row.formatting
            spacing: 8
            Layout.fillWidth: true
            RowLayout {
                Layout.fillWidth: true
                FieldLabel { text: qsTr("What I actually said") }
                Item { Layout.fillWidth: true }
                PillButton {
                    objectName: "referenceButton"
                    visible: !row.editing
                    kind: PillButton.Soft
                    size: PillButton.Small
                    title: take.hasReference ? "Edit" : "Add reference"
                    onClicked: {
                        editor.text = take.draftText
                        row.editing = true
                    }
                }
            }
            DraftEditor {
                id: editor
                visible: row.editing
                Layout.fillWidth: true
                minHeight: 80
                size: 14
                accessibleName: "Exact words spoken"
            }
            RowLayout {
                visible: row.editing
                spacing: 8
                PillButton {
                    objectName: "saveReference"
                    kind: PillButton.Primary
                    size: PillButton.Small
                    title: "Save"
                    onClicked: if (take.saveReference(editor.text)) row.editing = false
                }
                PillButton {
                    kind: PillButton.Soft
                    size: PillButton.Small
                    title: "Cancel"
                    onClicked: row.editing = false
                }
            }
            Body {
                objectName: "referenceText"
                visible: !row.editing
                text: take.draftText !== "" ? take.draftText
                                            : qsTr("Add the exact words, including English words and numbers.")
                color: take.draftText !== "" ? OlvarinTheme.ink : OlvarinTheme.secondary
            }
        }

        RowDivider {
            visible: !row.formatting && take.hasResults
            Layout.fillWidth: true
        }
        Row {
            visible: !row.formatting && take.hasResults
            spacing: 24
            Layout.fillWidth: true
            Repeater {
                model: take.columns
                delegate: Half {
                    required property var modelData
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.label
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: OlvarinTheme.ink
                    }
                    HalfText {
                        visible: modelData.state === "none"
                        text: qsTr("Not run yet")
                        color: OlvarinTheme.secondary
                    }
                    HalfText {
                        objectName: "resultText"
                        visible: modelData.state === "text"
                        text: modelData.text || ""
                    }
                    RowLayout {
                        visible: modelData.state === "text"
                        width: parent.width
                        spacing: 8
                        Small {
                            text: modelData.timing || ""
                        }
                        Text {
                            objectName: "cerBadge"
                            visible: (modelData.cer || "") !== ""
                            textFormat: Text.PlainText
                            text: modelData.cer || ""
                            font.pixelSize: 12
                            color: OlvarinTheme.secondary
                            leftPadding: 7
                            rightPadding: 7
                            topPadding: 2
                            bottomPadding: 2
                            Rectangle {
                                z: -1
                                anchors.fill: parent
                                radius: height / 2
                                color: OlvarinTheme.field
                            }
                        }
                        Item { Layout.fillWidth: true }
                        CopyButton { text: modelData.text || "" }
                    }
                    HalfText {
                        visible: modelData.state === "failed"
                        text: modelData.failure || ""
                        color: OlvarinTheme.recording
                    }
                    Text {
                        visible: modelData.state !== "none"
                        textFormat: Text.PlainText
                        text: Formats.locale, modelData.createdAt ? Formats.skeleton(modelData.createdAt, "yMMMdjmm") : ""
                        font.pixelSize: 11
                        color: OlvarinTheme.secondary
                    }
                }
            }
        }

        Repeater {
            model: row.formatting ? take.pairs : []
            delegate: ColumnLayout {
                required property var modelData
                required property int index
                spacing: 12
                Layout.fillWidth: true
                RowDivider {
                    visible: index > 0
                    Layout.fillWidth: true
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.label
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: OlvarinTheme.ink
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        visible: modelData.compared
                        textFormat: Text.PlainText
                        text: Formats.locale, modelData.createdAt ? Formats.skeleton(modelData.createdAt, "yMMMdjmm") : ""
                        font.pixelSize: 11
                        color: OlvarinTheme.secondary
                    }
                }
                Body {
                    visible: !modelData.compared
                    text: qsTr("Not compared yet")
                    color: OlvarinTheme.secondary
                }
                Row {
                    visible: modelData.compared
                    spacing: 24
                    Layout.fillWidth: true
                    Half {
                        FieldLabel { text: qsTr("Raw") }
                        HalfText {
                            objectName: "rawText"
                            visible: modelData.rawText !== undefined
                            text: modelData.rawText || ""
                        }
                        Footer {
                            visible: modelData.rawText !== undefined
                            timing: modelData.rawTiming || ""
                            copyText: modelData.rawText || ""
                        }
                        HalfText {
                            visible: modelData.compared && modelData.rawText === undefined
                            text: modelData.rawFailure || ""
                            color: OlvarinTheme.recording
                        }
                    }
                    Half {
                        FieldLabel {
                            objectName: "polishedLabel"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: modelData.polishedLabel || ""
                        }
                        HalfText {
                            objectName: "polishedText"
                            visible: modelData.polishedText !== undefined
                            text: modelData.polishedText || ""
                        }
                        Footer {
                            visible: modelData.polishedText !== undefined
                            timing: modelData.polishedTiming || ""
                            copyText: modelData.polishedText || ""
                        }
                        Text {
                            visible: (modelData.note || "") !== ""
                            width: parent.width
                            textFormat: Text.PlainText
                            text: modelData.note || ""
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: OlvarinTheme.secondary
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: deleteQuestion
        objectName: "deleteQuestion"
        readonly property string question: "Delete this test recording and its results?"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(380, parent ? parent.width - 48 : 380)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        padding: 22
        // Closed, it hands the keyboard back to the delete button.
        FocusReturn {
            popup: deleteQuestion
        }
        // The title names the dialog for accessibility; the question itself
        // is drawn in the content.
        title: question
        header: Item {}
        Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, OlvarinTheme.dark ? 0.5 : 0.22)
        }
        background: CardSurface {
            radius: 16
        }
        contentItem: ColumnLayout {
            spacing: 18
            Text {
                textFormat: Text.PlainText
                text: deleteQuestion.question
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: OlvarinTheme.ink
            }
            RowLayout {
                spacing: 8
                Layout.alignment: Qt.AlignRight
                PillButton {
                    kind: PillButton.Soft
                    title: "Cancel"
                    onClicked: deleteQuestion.close()
                }
                PillButton {
                    objectName: "confirmDelete"
                    kind: PillButton.Dark
                    title: "Delete recording"
                    onClicked: {
                        deleteQuestion.close()
                        row.tests.deleteTake(row.sampleId)
                    }
                }
            }
        }
    }
}
