import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Session
import Olvarin.Window

// The main window's left column: the brand, the page rows, the window's
// artwork, the recorder card and a bottom row with the Settings button and
// the theme picker. One selection background slides between the chosen row
// and the Settings button.
Rectangle {
    id: sidebar
    objectName: "sidebar"

    required property Dictation model
    required property GlobalShortcut shortcut
    required property LocalEngine engine
    required property TestStore tests
    required property ArtTheme art
    required property string appearance
    // (value, point) => void, or null for no theme picker.
    property var chooseAppearance: null

    readonly property bool locked: recorder.locked
    // The button the selection background sits behind.
    readonly property Item selectedButton: {
        switch (model.page) {
        case Dictation.Page.home: return homeRow
        case Dictation.Page.history: return historyRow
        case Dictation.Page.dictionary: return dictionaryRow
        case Dictation.Page.settings: return settingsButton
        default: return null
        }
    }

    radius: 16
    color: OlvarinTheme.sidebar

    RecorderCardModel {
        id: recorder
        model: sidebar.model
        engine: sidebar.engine
        shortcut: sidebar.shortcut
        tests: sidebar.tests
    }

    // The one selection background, moved from button to button.
    Rectangle {
        id: selection
        objectName: "sidebarSelection"
        readonly property rect target: {
            const button = sidebar.selectedButton
            // Follows the layout as well as the page.
            void (column.width, column.height, bottomRow.y, button ? button.y + button.width : 0)
            if (!button)
                return Qt.rect(0, 0, 0, 0)
            const p = button.mapToItem(sidebar, 0, 0)
            return Qt.rect(p.x, p.y, button.width, button.height)
        }
        visible: sidebar.selectedButton !== null
        x: target.x
        y: target.y
        width: target.width
        height: target.height
        radius: 10
        color: OlvarinTheme.selection
        opacity: sidebar.locked ? 0.45 : 1

        Behavior on x { enabled: selection.ready; NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
        Behavior on y { enabled: selection.ready; NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
        Behavior on width { enabled: selection.ready; NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
        Behavior on height { enabled: selection.ready; NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }

        property bool ready: false
        Component.onCompleted: Qt.callLater(() => ready = true)
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "brand"
            Layout.topMargin: 60
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 20
            spacing: 10
            Accessible.role: Accessible.StaticText
            Accessible.name: wordmark.productName

            VoiceFeatherMark {
                Layout.preferredHeight: 32
                height: 32
                color: OlvarinTheme.ink
                Accessible.ignored: true
            }
            BrandWordmark {
                id: wordmark
                size: 28
                color: OlvarinTheme.ink
                Accessible.ignored: true
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 2

            PageRow { id: homeRow; objectName: "homeRow"; page: Dictation.Page.home; iconName: "home"; title: "Home" }
            PageRow { id: historyRow; objectName: "historyRow"; page: Dictation.Page.history; iconName: "history"; title: "History" }
            PageRow { id: dictionaryRow; objectName: "dictionaryRow"; page: Dictation.Page.dictionary; iconName: "book"; title: "Dictionary" }
        }

        Item {
            objectName: "sidebarArt"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 16
            Layout.bottomMargin: 4

            DitherArt {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: Math.min(250, parent.height)
                visible: sidebar.art.picked
                scene: sidebar.art.sidebarScene
                pitch: 2.5
                dot: 2
                color: OlvarinTheme.tertiary
                opacity: sidebar.art.picked ? 0.8 : 0
                Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutQuad } }
                Accessible.ignored: true
            }
        }

        RecorderCard {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            model: sidebar.model
            shortcut: sidebar.shortcut
            engine: sidebar.engine
            tests: sidebar.tests
            recorder: recorder
        }

        RowDivider {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 12
        }

        RowLayout {
            id: bottomRow
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 2

            // The place for one more button of the Settings button's kind.
            Item { objectName: "spareButtonSlot"; implicitWidth: 0; implicitHeight: 36 }

            DestinationButton {
                id: settingsButton
                objectName: "settingsButton"
                page: Dictation.Page.settings
                implicitWidth: 36
                implicitHeight: 36
                Accessible.name: qsTr("Settings")
                HoverTip {
                    text: qsTr("Settings")
                    shown: settingsButton.hovered
                }

                contentItem: Item {
                    ControlIcon {
                        anchors.centerIn: parent
                        icon: "settings"
                        size: 21
                        weight: settingsButton.selected ? 1.8 : 1.5
                        color: settingsButton.selected ? OlvarinTheme.ink : OlvarinTheme.secondary
                        scale: settingsButton.popScale
                    }
                }
            }

            Item { Layout.fillWidth: true }

            ThemePicker {
                visible: sidebar.chooseAppearance !== null
                selection: sidebar.appearance
                choose: (id, point) => sidebar.chooseAppearance(id, point)
            }
        }
    }

    // A page row: icon, title and a flexible space, 38 points high.
    component PageRow: DestinationButton {
        id: row
        required property string iconName
        required property string title

        Layout.fillWidth: true
        implicitHeight: 38
        Accessible.name: qsTr(title)

        contentItem: RowLayout {
            spacing: 10
            ControlIcon {
                icon: row.iconName
                size: 21
                weight: row.selected ? 1.8 : 1.5
                color: row.selected ? OlvarinTheme.ink : OlvarinTheme.secondary
                scale: row.popScale
            }
            Text {
                text: qsTr(row.title)
                textFormat: Text.PlainText
                color: row.selected ? OlvarinTheme.ink : OlvarinTheme.secondary
                font.pixelSize: 14
                font.weight: row.selected ? Font.DemiBold : Font.Medium
            }
            Item { Layout.fillWidth: true }
        }
    }

    // A button that chooses a page: hover background unless selected, dimmed
    // and unresponsive while the sidebar is locked, a small press and a pop
    // of its icon when it becomes the selected one.
    component DestinationButton: AbstractButton {
        id: button
        required property int page
        readonly property bool selected: sidebar.model.page === page
        property real popScale: 1

        leftPadding: 10
        rightPadding: 10
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        // Return and Enter press a focused button as Space does.
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        enabled: !sidebar.locked
        opacity: enabled ? 1 : 0.45
        scale: down && !Motion.reduceMotion ? 0.97 : 1
        Accessible.role: Accessible.Button
        Accessible.selectable: true
        Accessible.selected: selected
        onClicked: sidebar.model.page = page

        Behavior on scale {
            NumberAnimation { duration: Motion.press.duration; easing: Motion.press.easing }
        }
        onSelectedChanged: if (selected && !Motion.reduceMotion) pop.restart()

        SequentialAnimation {
            id: pop
            PropertyAction { target: button; property: "popScale"; value: 0.86 }
            NumberAnimation { target: button; property: "popScale"; to: 1; duration: 360; easing.type: Easing.OutBack; easing.overshoot: 2.2 }
        }

        background: Rectangle {
            radius: 10
            color: !button.selected && (button.hovered || button.down) ? OlvarinTheme.hover : "transparent"
        }
    }
}
