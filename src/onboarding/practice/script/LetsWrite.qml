import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The practice tabs: one per kind offered for the interface language, a
// check on those already tried, and an underline that slides to the chosen.
Item {
    id: tabs

    // Practice raw values.
    property var kinds: []
    property string chosen
    property var tried: []
    signal picked(string kind)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 2.5

    Accessible.role: Accessible.PageTabList

    Row {
        id: row
        spacing: 28

        Repeater {
            id: repeater
            model: tabs.kinds

            Item {
                id: tab
                required property string modelData
                readonly property bool selected: modelData === tabs.chosen
                readonly property bool done: tabs.tried.indexOf(modelData) >= 0

                objectName: "tab-" + modelData
                implicitWidth: content.implicitWidth + 8
                implicitHeight: content.implicitHeight + 9
                Accessible.role: Accessible.PageTab
                Accessible.name: title.text
                Accessible.selected: selected

                Row {
                    id: content
                    x: 4
                    spacing: 7
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: PracticeTexts.icon(tab.modelData)
                        size: 17
                        weight: tab.selected ? 1.9 : 1.6
                        color: tab.selected ? OlvarinTheme.ink : OlvarinTheme.tertiary
                        width: 17
                        height: 17
                    }
                    Text {
                        id: title
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr(PracticeTexts.title(tab.modelData))
                        textFormat: Text.PlainText
                        color: tab.selected ? OlvarinTheme.ink : OlvarinTheme.tertiary
                        font.pixelSize: 15
                        font.weight: tab.selected ? Font.DemiBold : Font.Medium
                    }
                    AppIcon {
                        objectName: "tried-" + tab.modelData
                        anchors.verticalCenter: parent.verticalCenter
                        visible: tab.done
                        icon: "check"
                        size: 12
                        weight: 2.4
                        color: OlvarinTheme.positive
                        width: 12
                        height: 12
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: tabs.picked(tab.modelData)
                }
            }
        }
    }
    Rectangle {
        id: underline
        objectName: "tabUnderline"
        readonly property Item target: {
            for (let i = 0; i < repeater.count; ++i) {
                const item = repeater.itemAt(i)
                if (item && item.selected)
                    return item
            }
            return null
        }
        visible: target !== null
        x: target ? target.x : 0
        y: row.height
        width: target ? target.width : 0
        height: 2.5
        radius: 1.25
        color: OlvarinTheme.accent
        // It slides with the spring the tabs switch with.
        Behavior on x { NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }
        Behavior on width { NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }
    }
}
