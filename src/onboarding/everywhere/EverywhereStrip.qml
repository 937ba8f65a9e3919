import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The icons of up to five installed applications with a mini pill over one
// of them, and below them an example line for that application typed out as
// if dictated; then the pill moves on, endlessly. Decoration: one
// accessibility element.
Item {
    id: strip

    readonly property real columnWidth: 60
    readonly property real columnSpacing: 26
    property alias typing: typing

    implicitWidth: Math.max(icons.implicitWidth, typed.implicitWidth)
    implicitHeight: content.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Works in every app")

    EverywhereTyping {
        id: typing
        reduceMotion: Motion.reduceMotion
    }
    Component.onCompleted: {
        typing.load()
        typing.play()
    }

    Column {
        id: content
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 18

        Item {
            objectName: "everywhereRow"
            anchors.horizontalCenter: parent.horizontalCenter
            width: icons.implicitWidth
            height: 26 + 12 + 60
            Accessible.ignored: true

            Row {
                id: icons
                anchors.bottom: parent.bottom
                spacing: strip.columnSpacing
                Repeater {
                    model: typing.spots
                    DesktopEntryIcon {
                        required property var modelData
                        readonly property bool current: modelData.id === typing.active
                        objectName: "everywhereIcon" + modelData.id
                        width: strip.columnWidth
                        height: strip.columnWidth
                        name: modelData.icon
                        transformOrigin: Item.Bottom
                        scale: current ? 1.12 : 1
                        opacity: current ? 1 : 0.55
                        Behavior on scale {
                            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                        }
                        Behavior on opacity {
                            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                        }
                    }
                }
            }
            MiniPill {
                objectName: "everywherePill"
                visible: typing.spots.length > 0
                talking: typing.talking && !Motion.reduceMotion
                x: typing.active * (strip.columnWidth + strip.columnSpacing) + (strip.columnWidth - width) / 2
                y: 0
                Behavior on x {
                    enabled: !Motion.reduceMotion
                    NumberAnimation { duration: Motion.content.duration; easing: Motion.content.easing }
                }
            }
        }

        Row {
            id: typed
            anchors.horizontalCenter: parent.horizontalCenter
            height: 32
            spacing: 1
            Accessible.ignored: true
            Text {
                objectName: "everywhereLine"
                anchors.verticalCenter: parent.verticalCenter
                text: typing.shownText
                textFormat: Text.PlainText
                color: OlvarinTheme.ink
                font.pixelSize: 17
                ScriptLeading.size: 17
            }
            Rectangle {
                objectName: "everywhereCaret"
                anchors.verticalCenter: parent.verticalCenter
                width: 1.5
                height: 19
                color: OlvarinTheme.accent
            }
        }
    }
}
