import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Window

// The Home hero: the title, the keys that drive a dictation and the pills
// that ask for missing permissions, over the window's dot picture fading in
// from the leading side.
Item {
    id: hero
    objectName: "homeHero"

    property string title
    property string shortcutLabel
    // The scene of the window's art theme; "" draws no picture.
    property string artScene
    property bool askAccessibility: false
    property bool askMicrophone: false

    signal allowAccessibility()
    signal allowMicrophone()

    implicitHeight: Math.max(150, content.implicitHeight + 48)

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: OlvarinTheme.panel
    }

    // Where the widest row of text ends, with room to breathe.
    readonly property real textRight: content.x + 16 + Math.max(homeTitle.implicitWidth, homeKeys.implicitWidth,
                                                                  homeAttention.visible ? homeAttention.implicitWidth : 0)

    HeroArt {
        objectName: "homeHeroArt"
        readonly property real frameWidth: Math.min(0.6 * hero.width, 620)
        // The picture is clear over its leading fifth: it starts late
        // enough for the text to end there (Burmese key hints run wider).
        x: Math.max(hero.width - frameWidth, (hero.textRight - 0.2 * hero.width) / 0.8)
        width: Math.max(0, hero.width - x)
        height: hero.height
        radius: 22
        scene: hero.artScene
        pitch: 2.5
        dot: 2.0
        color: OlvarinTheme.tertiary
        visible: hero.artScene !== ""
        opacity: visible ? 1 : 0
        Accessible.ignored: true
        Behavior on opacity { NumberAnimation { duration: 500; easing: Motion.reduced.easing } }
    }

    ColumnLayout {
        id: content
        x: 24
        width: hero.width - 48
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Text {
            id: homeTitle
            objectName: "homeTitle"
            text: qsTr(hero.title)
            textFormat: Text.PlainText
            color: OlvarinTheme.ink
            font.family: OlvarinTheme.displayFamily
            font.weight: Font.DemiBold
            font.pixelSize: 38
            font.letterSpacing: -0.9
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Row {
            id: homeKeys
            objectName: "homeKeys"
            Layout.topMargin: 14
            spacing: 16
            KeyHint { objectName: "keyDictate"; keyLabel: hero.shortcutLabel; text: "Dictate" }
            KeyHint { objectName: "keyFinish"; keyLabel: "Return"; text: "Finish" }
            KeyHint { objectName: "keyCancel"; keyLabel: "Esc"; text: "Cancel" }
        }

        Row {
            id: homeAttention
            objectName: "homeAttention"
            visible: hero.askAccessibility || hero.askMicrophone
            Layout.topMargin: 16
            spacing: 8
            AttentionPill {
                objectName: "allowAccessibilityPill"
                visible: hero.askAccessibility
                title: "Allow Accessibility"
                onClicked: hero.allowAccessibility()
            }
            AttentionPill {
                objectName: "allowMicrophonePill"
                visible: hero.askMicrophone
                title: "Allow microphone"
                onClicked: hero.allowMicrophone()
            }
        }
    }

    // A key cap with what the key does; one element for assistive tools.
    component KeyHint: Row {
        id: hint
        property string keyLabel
        property string text
        spacing: 7
        Accessible.role: Accessible.StaticText
        Accessible.name: keyCap.accessibleName + ", " + caption.text
        KeyCap {
            id: keyCap
            anchors.verticalCenter: parent.verticalCenter
            label: hint.keyLabel
            Accessible.ignored: true
        }
        Text {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(hint.text)
            textFormat: Text.PlainText
            color: OlvarinTheme.secondary
            font.pixelSize: 13
            Accessible.ignored: true
        }
    }

    // A soft pill with a red dot before its title.
    component AttentionPill: PillButton {
        id: pill
        kind: PillButton.Soft
        size: PillButton.Small
        fill: false
        implicitWidth: dotted.implicitWidth + leftPadding + rightPadding
        contentItem: Item {
            implicitWidth: dotted.implicitWidth
            implicitHeight: dotted.implicitHeight
            Row {
                id: dotted
                anchors.centerIn: parent
                spacing: 4
                StatusDot {
                    anchors.verticalCenter: parent.verticalCenter
                    color: OlvarinTheme.recording
                    pulsing: false
                }
                PillLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    width: implicitWidth
                    height: implicitHeight
                    title: pill.title
                    color: pill.inkColor
                    font: pill.font
                }
            }
        }
    }
}
