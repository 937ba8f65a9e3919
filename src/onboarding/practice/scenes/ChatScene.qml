import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Onboarding

// The messenger: a friend has asked a question and the spoken reply is
// typed into the message field.
ColumnLayout {
    id: scene

    property string result
    property bool hasResult: false
    // The timing of the change the scene is showing.
    property var motion: Motion.appear

    readonly property bool burmese: Localization.language === "my"
    readonly property string contact: burmese ? "ဇေယျ" : "Tavi"
    // In Burmese the first consonant alone, without its vowel sign.
    readonly property string initial: contact.charAt(0)

    spacing: 0

    ScenePalette { id: colors }

    component Avatar: Rectangle {
        property real side: 32
        property real initialSize: 13
        width: side
        height: side
        radius: side / 2
        gradient: Gradient {
            GradientStop { position: 0; color: "#F7B267" }
            GradientStop { position: 1; color: "#F4845F" }
        }
        Text {
            anchors.centerIn: parent
            text: scene.initial
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: parent.initialSize
            font.weight: Font.DemiBold
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 50
        color: colors.chatBar

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 10

            Lights {}
            Avatar {
                Rectangle {
                    x: parent.width - width + 1
                    y: parent.height - height + 1
                    width: 10
                    height: 10
                    radius: 5
                    color: "#31A24C"
                    border.width: 2
                    border.color: colors.chatBar
                }
            }
            ColumnLayout {
                spacing: 1
                Text {
                    objectName: "chatContact"
                    text: scene.contact
                    textFormat: Text.PlainText
                    color: OlvarinTheme.ink
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Text {
                    text: scene.burmese ? "အခု အွန်လိုင်း" : "Active now"
                    textFormat: Text.PlainText
                    color: OlvarinTheme.secondary
                    font.pixelSize: 11
                }
            }
            Item { Layout.fillWidth: true }
            Row {
                spacing: 10
                Repeater {
                    model: ["phone.fill", "video.fill", "info.circle.fill"]
                    SceneSymbol {
                        required property string modelData
                        name: modelData
                        size: 17
                        color: colors.messenger
                    }
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0.5
            color: OlvarinTheme.line
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: colors.chatWall
        clip: true

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 10
            anchors.bottomMargin: 10
            spacing: 6

            Item { Layout.fillHeight: true }
            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 2
                text: "9:41"
                textFormat: Text.PlainText
                color: OlvarinTheme.tertiary
                font.pixelSize: 11
                font.weight: Font.Medium
            }
            RowLayout {
                spacing: 6
                Avatar {
                    side: 24
                    initialSize: 10
                    Layout.alignment: Qt.AlignBottom
                }
                Rectangle {
                    objectName: "chatBubble"
                    Layout.alignment: Qt.AlignBottom
                    Layout.maximumWidth: Math.max(0, scene.width - 24 - 80 - 24 - 12)
                    implicitWidth: bubbleText.implicitWidth + 24
                    implicitHeight: bubbleText.implicitHeight + 14
                    radius: 18
                    color: colors.chatTheirs
                    Text {
                        id: bubbleText
                        x: 12
                        y: 7
                        width: Math.min(implicitWidth, parent.width - 24)
                        text: scene.burmese ? "မနက်ဖြန် အားလား?" : "Where are you?"
                        textFormat: Text.PlainText
                        color: colors.chatInk
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        ScriptLeading.size: 13.5
                    }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 80
                }
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(50, inputRow.implicitHeight + 18)
        color: colors.chatBar

        RowLayout {
            id: inputRow
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 9
            anchors.bottomMargin: 9
            spacing: 12

            Repeater {
                model: ["plus.circle.fill", "camera.fill", "photo.fill", "mic.fill"]
                SceneSymbol {
                    required property string modelData
                    name: modelData
                    size: 17
                    color: colors.messenger
                }
            }
            Rectangle {
                objectName: "chatField"
                Layout.fillWidth: true
                implicitHeight: Math.max(32, fieldRow.implicitHeight + 14)
                // A long reply grows the field, and the bar with it.
                Behavior on implicitHeight { NumberAnimation { duration: scene.motion.duration; easing: scene.motion.easing } }
                radius: 16
                color: colors.chatField

                RowLayout {
                    id: fieldRow
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    anchors.topMargin: 7
                    anchors.bottomMargin: 7
                    spacing: 6

                    Waiting {
                        Layout.fillWidth: true
                        result: scene.result
                        hasResult: scene.hasResult
                        motion: scene.motion
                        size: 13
                        placeholder: "Aa"
                        ink: colors.chatInk
                    }
                    SceneSymbol {
                        name: "face.smiling.inverse"
                        size: 16
                        color: colors.messenger
                    }
                }
            }
            Item {
                implicitWidth: 20
                implicitHeight: 20
                SceneSymbol {
                    objectName: "sendSymbol"
                    anchors.centerIn: parent
                    name: scene.hasResult ? "paperplane.fill" : "hand.thumbsup.fill"
                    size: 19
                    color: colors.messenger
                    Behavior on name {
                        SequentialAnimation {
                            ParallelAnimation {
                                NumberAnimation { target: sendSymbolFade; property: "opacity"; to: 0; duration: 110 }
                                NumberAnimation { target: sendSymbolFade; property: "scale"; to: 0.6; duration: 110 }
                            }
                            PropertyAction {}
                            ParallelAnimation {
                                NumberAnimation { target: sendSymbolFade; property: "opacity"; to: 1; duration: 160 }
                                NumberAnimation { target: sendSymbolFade; property: "scale"; to: 1; duration: 200; easing.type: Easing.OutBack }
                            }
                        }
                    }
                    id: sendSymbolFade
                }
            }
        }
    }
}
