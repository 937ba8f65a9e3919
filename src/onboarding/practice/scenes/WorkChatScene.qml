import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Onboarding

// The team workspace: a colleague asked about a report and the spoken
// answer is typed into the post composer (an input field: no bullets).
RowLayout {
    id: scene

    property string result
    property bool hasResult: false
    // The timing of the change the scene is showing.
    property var motion: Motion.appear

    readonly property bool burmese: Localization.language === "my"

    spacing: 0

    ScenePalette { id: colors }

    Rectangle {
        Layout.preferredWidth: 64
        Layout.fillHeight: true
        color: colors.rail

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 10
            spacing: 14

            Lights { anchors.horizontalCenter: parent.horizontalCenter }
            Repeater {
                model: ["bell", "bubble.left", "person.3.fill", "calendar"]
                Rectangle {
                    required property string modelData
                    readonly property bool selected: modelData === "person.3.fill"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 34
                    height: 30
                    radius: 7
                    color: selected ? Qt.rgba(colors.teams.r, colors.teams.g, colors.teams.b, 0.14) : "transparent"
                    SceneSymbol {
                        anchors.centerIn: parent
                        name: parent.modelData
                        size: 17
                        color: parent.selected ? colors.teams : OlvarinTheme.secondary
                    }
                }
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: colors.channel

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.topMargin: 10
                spacing: 10

                Rectangle {
                    implicitWidth: 28
                    implicitHeight: 28
                    radius: 6
                    color: colors.teams
                    Text {
                        anchors.centerIn: parent
                        text: "D"
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 13
                        font.weight: Font.Bold
                    }
                }
                ColumnLayout {
                    spacing: 0
                    Text {
                        text: "General"
                        textFormat: Text.PlainText
                        color: OlvarinTheme.ink
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    Text {
                        text: "Design team"
                        textFormat: Text.PlainText
                        color: OlvarinTheme.secondary
                        font.pixelSize: 11
                    }
                }
                Item { Layout.fillWidth: true }
                SceneSymbol { name: "video"; size: 16; color: OlvarinTheme.secondary }
            }

            Row {
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.topMargin: 6
                spacing: 16
                Repeater {
                    model: ["Posts", "Files"]
                    Column {
                        required property string modelData
                        required property int index
                        spacing: 5
                        Text {
                            id: tabTitle
                            text: parent.modelData
                            textFormat: Text.PlainText
                            color: parent.index === 0 ? OlvarinTheme.ink : OlvarinTheme.secondary
                            font.pixelSize: 12
                            font.weight: parent.index === 0 ? Font.DemiBold : Font.Normal
                        }
                        Rectangle {
                            width: tabTitle.width
                            height: 2
                            color: parent.index === 0 ? colors.teams : "transparent"
                        }
                    }
                }
            }
            RowDivider { Layout.fillWidth: true }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 12
                spacing: 8

                Rectangle {
                    objectName: "postCard"
                    Layout.fillWidth: true
                    implicitHeight: postRow.implicitHeight + 20
                    radius: 6
                    color: colors.postCard
                    Rectangle {
                        // The card's faint shadow, one point down.
                        z: -1
                        anchors.fill: parent
                        anchors.topMargin: 1
                        anchors.bottomMargin: -1
                        radius: 6
                        color: Qt.rgba(0, 0, 0, 0.06)
                    }
                    RowLayout {
                        id: postRow
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 10
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 26
                            implicitHeight: 26
                            radius: 13
                            color: "#C4314B"
                            Text {
                                anchors.centerIn: parent
                                text: "K"
                                textFormat: Text.PlainText
                                color: "white"
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 3
                            Row {
                                spacing: 6
                                Text {
                                    text: "Khet"
                                    textFormat: Text.PlainText
                                    color: OlvarinTheme.ink
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "9:41"
                                    textFormat: Text.PlainText
                                    color: OlvarinTheme.tertiary
                                    font.pixelSize: 11
                                }
                            }
                            Text {
                                objectName: "postText"
                                Layout.fillWidth: true
                                text: scene.burmese ? "Project report ကို ဘယ်တော့ အပ်ရမလဲ?" : "When is the project report due?"
                                textFormat: Text.PlainText
                                color: OlvarinTheme.ink
                                font.pixelSize: 13
                                wrapMode: Text.Wrap
                                ScriptLeading.size: 13
                            }
                        }
                    }
                }
                Item { Layout.fillHeight: true }
                Rectangle {
                    objectName: "composer"
                    Layout.fillWidth: true
                    implicitHeight: Math.max(38, composerRow.implicitHeight + 18)
                    Behavior on implicitHeight { NumberAnimation { duration: scene.motion.duration; easing: scene.motion.easing } }
                    radius: 6
                    color: colors.field
                    clip: true
                    RowLayout {
                        id: composerRow
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        anchors.topMargin: 9
                        anchors.bottomMargin: 9
                        spacing: 10
                        Waiting {
                            Layout.fillWidth: true
                            result: scene.result
                            hasResult: scene.hasResult
                            motion: scene.motion
                            size: 13
                            placeholder: scene.burmese ? "စာရေးရန်" : "Start a post"
                            ink: colors.chatInk
                        }
                        SceneSymbol {
                            objectName: "composerSend"
                            name: scene.hasResult ? "paperplane.fill" : "paperplane"
                            size: 16
                            color: colors.teams
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        x: 1
                        width: parent.width - 2
                        height: 2
                        color: colors.teams
                    }
                }
            }
        }
    }
}
