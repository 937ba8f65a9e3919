import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Onboarding

// A new-message window: the spoken e-mail becomes the message body. When
// the scene is short the body gives up its height first and is cut off.
ColumnLayout {
    id: scene

    property string result
    property bool hasResult: false
    // The timing of the change the scene is showing.
    property var motion: Motion.appear

    spacing: 0

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 38
        color: colors.mailBar

        ScenePalette { id: colors }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 14
            Text {
                text: "New Message"
                textFormat: Text.PlainText
                color: OlvarinTheme.ink
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            Item { Layout.fillWidth: true }
            Repeater {
                model: ["minus", "arrow.up.left.and.arrow.down.right", "xmark"]
                SceneSymbol {
                    required property string modelData
                    name: modelData
                    size: 12
                    weight: 2.4
                    color: OlvarinTheme.secondary
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 36
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        spacing: 8
        Text {
            text: "To"
            textFormat: Text.PlainText
            color: OlvarinTheme.secondary
            font.pixelSize: 13
        }
        Rectangle {
            implicitWidth: chipRow.implicitWidth + 11
            implicitHeight: chipRow.implicitHeight + 4
            radius: height / 2
            color: colors.chip
            Row {
                id: chipRow
                x: 2
                y: 2
                spacing: 5
                Rectangle {
                    width: 18
                    height: 18
                    radius: 9
                    color: "#1E8E3E"
                    Text {
                        anchors.centerIn: parent
                        text: "E"
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 9
                        font.weight: Font.Bold
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Ersa Dorn"
                    textFormat: Text.PlainText
                    color: OlvarinTheme.ink
                    font.pixelSize: 12
                }
            }
        }
        Item { Layout.fillWidth: true }
        Text {
            text: "Cc Bcc"
            textFormat: Text.PlainText
            color: OlvarinTheme.secondary
            font.pixelSize: 12
        }
    }
    RowDivider {
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
    }
    Text {
        Layout.fillWidth: true
        Layout.preferredHeight: 36
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        verticalAlignment: Text.AlignVCenter
        text: "Thanks for today"
        textFormat: Text.PlainText
        color: OlvarinTheme.ink
        font.pixelSize: 13
    }
    RowDivider {
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
    }
    Item {
        objectName: "mailBody"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 0
        Layout.preferredHeight: 0
        clip: true
        Landing {
            x: 14
            y: 14
            width: parent.width - 28
            result: scene.result
            hasResult: scene.hasResult
            motion: scene.motion
            size: 13.5
            placeholder: qsTr("Write your message")
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.bottomMargin: 12
        spacing: 14
        Rectangle {
            implicitWidth: sendRow.implicitWidth
            implicitHeight: 32
            radius: 16
            color: "#0B57D0"
            Row {
                id: sendRow
                height: parent.height
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 18
                    rightPadding: 12
                    text: "Send"
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1
                    height: 18
                    color: Qt.rgba(1, 1, 1, 0.3)
                }
                Item {
                    width: 28
                    height: parent.height
                    SceneSymbol {
                        anchors.centerIn: parent
                        name: "chevron.down"
                        size: 10
                        weight: 3
                        color: "white"
                    }
                }
            }
        }
        Repeater {
            model: ["textformat", "paperclip", "link", "face.smiling", "photo", "lock"]
            SceneSymbol {
                required property string modelData
                name: modelData
                size: 16
                color: OlvarinTheme.secondary
            }
        }
        Item { Layout.fillWidth: true }
        SceneSymbol { name: "trash"; size: 16; color: OlvarinTheme.secondary }
    }
}
