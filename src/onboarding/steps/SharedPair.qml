import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// What gets shared: the sound of the voice, then what was written with a
// corrected word. One accessibility element.
Column {
    id: pair

    readonly property var waveBars: [0.25, 0.45, 0.8, 0.55, 1.0, 0.7, 0.4, 0.9, 0.6, 0.3, 0.75, 0.5, 0.85, 0.4, 0.2]

    spacing: 14
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("What gets shared") + ": " + qsTr("The audio of what you say") + ", "
                     + qsTr("What was written, and your fixes")

    component Piece: Column {
        id: piece
        property string caption
        default property alias art: tile.data
        spacing: 10
        Rectangle {
            id: tile
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 64
            radius: 14
            color: OlvarinTheme.panel
        }
        Text {
            width: 236
            text: qsTr(piece.caption)
            textFormat: Text.PlainText
            color: OlvarinTheme.ink
            font.pixelSize: 14
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            ScriptLeading.size: 14
            Accessible.ignored: true
        }
    }

    component Bar: Rectangle {
        height: 5
        radius: 2.5
        color: OlvarinTheme.tertiary
        opacity: 0.55
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("What gets shared")
        textFormat: Text.PlainText
        color: OlvarinTheme.tertiary
        font.pixelSize: 12
        font.weight: Font.Medium
        Accessible.ignored: true
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16

        Piece {
            objectName: "sharedAudio"
            caption: "The audio of what you say"
            Row {
                anchors.centerIn: parent
                spacing: 3
                Repeater {
                    model: pair.waveBars
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 3.5
                        height: 30 * modelData + 6
                        radius: 1.75
                        color: OlvarinTheme.accent
                    }
                }
            }
        }
        Item {
            width: 16
            height: 64
            ControlIcon {
                anchors.centerIn: parent
                icon: "arrowRight"
                size: 16
                weight: 1.8
                color: OlvarinTheme.tertiary
            }
        }
        Piece {
            objectName: "sharedWriting"
            caption: "What was written, and your fixes"
            Column {
                anchors.centerIn: parent
                width: 128
                spacing: 7
                Bar { width: 118 }
                Bar { width: 96 }
                Row {
                    spacing: 5
                    Bar { width: 44; anchors.verticalCenter: parent.verticalCenter }
                    Rectangle {
                        width: 34
                        height: 5
                        radius: 2.5
                        anchors.verticalCenter: parent.verticalCenter
                        color: OlvarinTheme.accent
                        ControlIcon {
                            x: parent.width - width / 2 + 13
                            y: -height / 2 - 9
                            icon: "edit"
                            size: 11
                            weight: 2
                            color: OlvarinTheme.accentInk
                        }
                    }
                }
            }
        }
    }
}
