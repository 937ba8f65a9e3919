import QtQuick
import Olvarin.Design as Design

// The dictation pill: a dark capsule at the bottom centre of the panel that
// shows what the current dictation is doing.
Item {
    id: hud

    required property QtObject pill
    required property QtObject presence
    required property QtObject motion
    property bool reduceMotion: false
    property bool increasedContrast: false
    // Kept free on each side of the pill for its shadow.
    readonly property real shadowRoom: 10

    objectName: "dictationHUD"

    Item {
        id: stage
        anchors.fill: parent
        opacity: hud.motion.opacity
        transform: Matrix4x4 { matrix: hud.motion.transform }

        Item {
            id: capsule
            objectName: "pill"

            readonly property real targetWidth: body.shownRow.implicitWidth + 2 * hud.pill.horizontalPadding
            property string shownLayout: hud.pill.layout

            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            height: 32
            width: targetWidth
            Accessible.role: Accessible.Grouping
            Accessible.name: hud.pill.accessibleName

            // Only a change of shape animates; text changes within a shape
            // resize at once.
            onTargetWidthChanged: {
                if (hud.pill.layout !== shownLayout) {
                    shownLayout = hud.pill.layout
                    widthAnimation.from = width
                    widthAnimation.to = targetWidth
                    widthAnimation.restart()
                }
            }
            NumberAnimation {
                id: widthAnimation
                target: capsule
                property: "width"
                duration: hud.reduceMotion ? 120 : 280
                easing.type: hud.reduceMotion ? Easing.OutQuad : Easing.OutBack
                easing.overshoot: 0.9
                onFinished: capsule.width = Qt.binding(() => capsule.targetWidth)
            }

            // Drag the panel by the pill.
            MouseArea {
                anchors.fill: parent
                onPressed: hud.Window.window && hud.Window.window.startSystemMove()
            }

            Rectangle {
                id: ring
                anchors.fill: parent
                radius: height / 2
                color: hud.increasedContrast ? PillColors.railInk : PillColors.railLine
                Accessible.ignored: true
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                radius: height / 2
                color: PillColors.rail
                Accessible.ignored: true
            }

            Item {
                id: body
                anchors.fill: parent
                clip: true

                readonly property Item shownRow: {
                    switch (hud.pill.row) {
                    case "live": return liveRow
                    case "processing": return processingRow
                    case "readyToCopy": return copyRow
                    case "delivered": return deliveredRow
                    case "learned": return learnedRow
                    case "failed": return failedRow
                    }
                    return idleRow
                }

                component FadingRow: Row {
                    required property string name
                    anchors.centerIn: parent
                    spacing: 8
                    opacity: hud.pill.row === name ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 120 } }
                }

                FadingRow {
                    id: liveRow
                    name: "live"
                    objectName: "liveRow"
                    PillButton {
                        objectName: "cancelButton"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "close"
                        label: hud.pill.cancelLabel
                        reduceMotion: hud.reduceMotion
                        onClicked: hud.pill.cancelDictation()
                    }
                    PillWave {
                        objectName: "wave"
                        anchors.verticalCenter: parent.verticalCenter
                        level: hud.pill.voiceLevel
                        paused: hud.presence.arriving
                        color: PillColors.railInk
                    }
                    Text {
                        objectName: "countdown"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: hud.pill.countdown >= 0
                        text: hud.pill.countdownText
                        textFormat: Text.PlainText
                        color: PillColors.railSecondary
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    PillButton {
                        objectName: "finishButton"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "check"
                        label: hud.pill.finishLabel
                        prominent: true
                        reduceMotion: hud.reduceMotion
                        onClicked: hud.pill.finishDictation()
                    }
                }

                FadingRow {
                    id: processingRow
                    name: "processing"
                    PillWave {
                        anchors.verticalCenter: parent.verticalCenter
                        thinking: true
                        paused: hud.presence.arriving
                        color: PillColors.railSecondary
                    }
                }

                FadingRow {
                    id: copyRow
                    name: "readyToCopy"
                    spacing: 6
                    PillChip {
                        objectName: "copyChip"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "copy"
                        text: hud.pill.copyText
                        tip: hud.pill.copyTip
                        reduceMotion: hud.reduceMotion
                        onClicked: hud.pill.copyTranscript()
                    }
                    PillButton {
                        objectName: "closeButton"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "close"
                        label: hud.pill.closeLabel
                        reduceMotion: hud.reduceMotion
                        onClicked: hud.pill.close()
                    }
                }

                FadingRow {
                    id: deliveredRow
                    name: "delivered"
                    spacing: 6
                    Design.AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: size
                        height: size
                        icon: "check"
                        size: 14
                        weight: 2
                        color: PillColors.positive
                    }
                    PillText { text: hud.pill.outcomeText }
                }

                FadingRow {
                    id: learnedRow
                    name: "learned"
                    Design.AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: size
                        height: size
                        icon: "book"
                        size: 13
                        weight: 1.9
                        color: PillColors.positive
                    }
                    PillText {
                        objectName: "learnedText"
                        // What the panel leaves for the message beside the
                        // icon and the Undo chip, the pill's shadow kept in.
                        readonly property real room: hud.width - 2 * hud.shadowRoom
                                                     - 2 * hud.pill.horizontalPadding - 13
                                                     - 2 * learnedRow.spacing - undoChip.implicitWidth
                        text: hud.pill.learnedText, hud.pill.learnedTextWithin(room, font)
                    }
                    PillChip {
                        id: undoChip
                        objectName: "undoChip"
                        anchors.verticalCenter: parent.verticalCenter
                        text: hud.pill.undoText
                        tip: hud.pill.undoTip
                        padding: 10
                        reduceMotion: hud.reduceMotion
                        onClicked: hud.pill.undoLearnedWord()
                    }
                }

                FadingRow {
                    id: failedRow
                    name: "failed"
                    spacing: 6
                    Design.AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: size
                        height: size
                        icon: "alertCircle"
                        size: 14
                        weight: 1.8
                        color: PillColors.recording
                    }
                    PillText { text: hud.pill.outcomeText }
                }

                FadingRow {
                    id: idleRow
                    name: "idle"
                    Design.BrandMark {
                        anchors.verticalCenter: parent.verticalCenter
                        height: 12
                        width: implicitWidth
                        color: PillColors.railSecondary
                    }
                }
            }
        }
    }

    component PillText: Text {
        anchors.verticalCenter: parent.verticalCenter
        // The learned word is the user's own text.
        textFormat: Text.PlainText
        color: PillColors.railInk
        font.pixelSize: 13
        font.weight: Font.Medium
        maximumLineCount: 1
        elide: Text.ElideNone
    }
}
