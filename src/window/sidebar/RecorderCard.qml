import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Session
import Olvarin.Window

// The card near the bottom of the sidebar that mirrors the dictation: one
// status line and the actions that fit the moment. Everything it shows comes
// from `recorder`; every button calls the session or its services.
CardSurface {
    id: card
    objectName: "recorderCard"

    required property Dictation model
    required property GlobalShortcut shortcut
    required property LocalEngine engine
    required property TestStore tests
    required property RecorderCardModel recorder

    radius: 16
    implicitHeight: column.implicitHeight + 20
    clip: false

    Behavior on implicitHeight {
        NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        spacing: 10

        // The status line, replaced whenever the state key changes.
        Item {
            id: statusSlot
            objectName: "recorderStatus"
            Layout.fillWidth: true
            implicitHeight: Math.max(24, shown.implicitHeight)

            property Item shown: null
            readonly property string key: card.recorder.stateKey

            onKeyChanged: replace()
            Component.onCompleted: replace()

            function replace() {
                const old = shown
                shown = statusLine.createObject(statusSlot, { arriving: old !== null })
                if (old)
                    old.leave()
            }
        }

        // Actions: retry or discard an unsaved take.
        PillButton {
            objectName: "retrySaving"
            visible: card.recorder.actions === RecorderCardModel.RetryOrDiscardTake
            title: "Retry saving"
            kind: PillButton.Primary
            size: PillButton.Large
            fill: true
            onClicked: card.model.retryGuidedSave()
        }
        PillButton {
            objectName: "discardTake"
            visible: card.recorder.actions === RecorderCardModel.RetryOrDiscardTake
            title: "Discard take"
            kind: PillButton.Soft
            size: PillButton.Regular
            fill: true
            onClicked: card.model.cancel()
        }
        PillButton {
            objectName: "cancelComparison"
            visible: card.recorder.actions === RecorderCardModel.CancelComparison
            title: "Cancel"
            kind: PillButton.Soft
            size: PillButton.Large
            fill: true
            onClicked: card.tests.cancelComparison()
        }
        PillButton {
            objectName: "cancelSession"
            visible: card.recorder.actions === RecorderCardModel.CancelSession
            title: "Cancel"
            kind: PillButton.Soft
            size: PillButton.Large
            fill: true
            onClicked: card.model.cancel()
        }
        RowLayout {
            visible: card.recorder.actions === RecorderCardModel.RetryEngine
                     || card.recorder.actions === RecorderCardModel.RetryEngineAndCopy
                     || card.recorder.actions === RecorderCardModel.DictateOrCopy
            Layout.fillWidth: true
            spacing: 8

            PillButton {
                objectName: "retryEngine"
                visible: card.recorder.actions !== RecorderCardModel.DictateOrCopy
                title: "Retry"
                iconName: "refresh"
                iconSize: 16
                kind: PillButton.Soft
                size: PillButton.Large
                fill: true
                onClicked: card.model.retryEngine()
            }
            PillButton {
                objectName: "dictateBesideCopy"
                visible: card.recorder.actions === RecorderCardModel.DictateOrCopy
                title: "Dictate"
                iconName: "mic"
                iconSize: 18
                kind: PillButton.Primary
                size: PillButton.Large
                fill: true
                enabled: card.recorder.dictateEnabled
                onClicked: card.model.toggle()
            }
            IconButton {
                id: copyButton
                objectName: "copyText"
                visible: card.recorder.actions !== RecorderCardModel.RetryEngine
                size: 40
                iconName: "copy"
                iconSize: 18
                iconWeight: 1.5
                label: "Copy text"
                background: Rectangle {
                    radius: height / 2
                    color: copyButton.lit ? OlvarinTheme.hover : OlvarinTheme.card
                    border.width: 1
                    border.color: OlvarinTheme.line
                }
                tip: text
                onClicked: card.model.copyTranscript()
            }
        }
        PillButton {
            id: mainButton
            objectName: "mainButton"
            visible: card.recorder.actions === RecorderCardModel.Main
            title: card.recorder.mainTitle
            iconName: card.recorder.mainIcon
            iconSize: 18
            kind: card.recorder.mainDark ? PillButton.Dark : PillButton.Primary
            size: PillButton.Large
            fill: true
            enabled: card.recorder.mainEnabled
            onClicked: card.model.toggle()
        }
    }

    Component {
        id: statusLine

        Item {
            id: line

            property bool arriving: false
            readonly property bool listening: card.recorder.listening

            function leave() {
                departure.start()
            }

            width: statusSlot.width
            height: statusSlot.height
            implicitHeight: listening ? listeningRow.implicitHeight : summaryRow.implicitHeight
            opacity: arriving ? 0 : 1
            scale: arriving && !Motion.reduceMotion ? 0.8 : 1
            Component.onCompleted: if (arriving) arrival.start()

            ParallelAnimation {
                id: arrival
                NumberAnimation { target: line; property: "opacity"; to: 1; duration: Motion.appear.duration; easing: Motion.appear.easing }
                NumberAnimation { target: line; property: "scale"; to: 1; duration: Motion.appear.duration; easing: Motion.appear.easing }
            }
            SequentialAnimation {
                id: departure
                ParallelAnimation {
                    NumberAnimation { target: line; property: "opacity"; to: 0; duration: 160; easing.type: Easing.OutQuad }
                    NumberAnimation { target: line; property: "scale"; to: Motion.reduceMotion ? 1 : 0.8; duration: 160; easing.type: Easing.OutQuad }
                }
                ScriptAction { script: line.destroy() }
            }

            RowLayout {
                id: listeningRow
                objectName: "listeningLine"
                visible: line.listening
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                spacing: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: Localization.language, card.recorder.listeningLabel(card.model.elapsed)

                StatusDot {
                    color: OlvarinTheme.recording
                    pulsing: true
                    Accessible.ignored: true
                }
                LiveVoiceWave {
                    voice: card.model.voice
                    mode: LiveVoiceWave.Listening
                    bars: 13
                    barWidth: 2.5
                    spacing: 2.5
                    implicitHeight: 20
                    Layout.preferredHeight: 20
                    paused: false
                    color: OlvarinTheme.ink
                    Accessible.ignored: true
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
                Text {
                    text: Localization.clockTime(card.model.elapsed)
                    textFormat: Text.PlainText
                    color: OlvarinTheme.secondary
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    // Digits of one width would need font features the
                    // toolkit lacks; a floor of the widest clock keeps the
                    // wave from shifting as the seconds tick.
                    Layout.minimumWidth: widestClock.width
                    horizontalAlignment: Text.AlignRight
                    Accessible.ignored: true

                    TextMetrics {
                        id: widestClock
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        text: Localization.clockTime(3599)
                    }
                }
            }

            // The key cap stays on the line while the label fits beside it
            // unbroken; a long shortcut moves it under the label, at the
            // trailing edge, rather than breaking a short label apart.
            ColumnLayout {
                id: summaryRow
                objectName: "summaryLine"
                readonly property bool keyBeside: mark.implicitWidth + summaryLabel.implicitWidth
                                                  + besideKey.implicitWidth + 28 <= width
                visible: !line.listening
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 8

                    Item {
                        id: mark
                        implicitWidth: 17
                        implicitHeight: 17
                        StatusDot {
                            anchors.centerIn: parent
                            visible: card.recorder.markKind === "dot"
                            color: card.recorder.markColor !== "" ? OlvarinTheme[card.recorder.markColor] : OlvarinTheme.positive
                        }
                        Spinner {
                            anchors.centerIn: parent
                            visible: card.recorder.markKind === "spinner"
                            size: 14
                            color: OlvarinTheme.secondary
                        }
                        ControlIcon {
                            anchors.centerIn: parent
                            visible: card.recorder.markKind === "icon"
                            icon: card.recorder.markIcon
                            size: 17
                            weight: 1.7
                            color: card.recorder.markColor !== "" ? OlvarinTheme[card.recorder.markColor] : OlvarinTheme.ink
                        }
                        DrawnCheck {
                            anchors.centerIn: parent
                            visible: card.recorder.markKind === "check"
                            size: 17
                            color: OlvarinTheme.positive
                            drawn: visible
                        }
                    }
                    Text {
                        id: summaryLabel
                        objectName: "summaryLabel"
                        Layout.fillWidth: true
                        text: qsTr(card.recorder.label)
                        textFormat: Text.PlainText
                        color: OlvarinTheme.ink
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        ScriptLeading.size: 13
                    }
                    Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
                    // Shown and hidden by its width, not by `visible`: the
                    // row does not always place an item that turns visible
                    // while it lays out (the engine becoming ready), which
                    // left the cap over the status.
                    KeyCap {
                        id: besideKey
                        objectName: "keyBesideLabel"
                        readonly property bool shown: card.recorder.showsKey && summaryRow.keyBeside
                        Layout.preferredWidth: shown ? implicitWidth : 0
                        Layout.maximumWidth: shown ? implicitWidth : 0
                        opacity: shown ? 1 : 0
                        Accessible.ignored: !shown
                        label: card.shortcut.shortcut.label
                    }
                }
                KeyCap {
                    objectName: "keyUnderLabel"
                    Layout.alignment: Qt.AlignRight
                    visible: card.recorder.showsKey && !summaryRow.keyBeside
                    label: card.shortcut.shortcut.label
                }
            }
        }
    }
}
