import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Window

// Dictations per day: one column per week, the current week last, one row
// per weekday, each day in the heat colour of its level. Pointing at a past
// day raises it and shows its count and date; the first heatmap of a
// process arrives in a wave from the oldest week to the newest.
ColumnLayout {
    id: view
    objectName: "heatmap"

    required property HomeFigures figures
    required property bool wave

    property bool revealed: !wave
    readonly property real gap: 5
    readonly property var weeksData: heatmap.columns

    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: figures.heatmapName

    Component.onCompleted: if (!revealed) Qt.callLater(() => view.revealed = true)

    HeatmapModel {
        id: heatmap
        objectName: "heatmapModel"
        figures: view.figures
        areaWidth: area.width
        areaHeight: area.height
    }

    Item {
        id: area
        objectName: "heatmapArea"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 143
        Layout.preferredHeight: 143
        Accessible.ignored: true

        Row {
            id: grid
            anchors.verticalCenter: parent.verticalCenter
            spacing: view.gap

            Column {
                spacing: view.gap
                Repeater {
                    model: heatmap.weekdayLabels
                    Text {
                        required property string modelData
                        width: heatmap.labelWidth - view.gap
                        height: heatmap.cell
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        textFormat: Text.PlainText
                        color: OlvarinTheme.secondary
                        font.pixelSize: 10
                        font.weight: Font.Medium
                    }
                }
            }

            Repeater {
                model: heatmap.weeks
                Column {
                    id: week
                    required property int index
                    readonly property var week: view.weeksData[index] || ({levels: [], future: [], monthLabel: ""})
                    spacing: view.gap
                    z: heatmap.hoverColumn === index ? 1 : 0

                    Repeater {
                        model: 7
                        Item {
                            id: day
                            required property int index
                            readonly property bool future: week.week.future[index] === true
                            readonly property bool hovered: heatmap.hoverColumn === week.index
                                                            && heatmap.hoverRow === index
                            objectName: "day_" + week.index + "_" + index
                            width: heatmap.cell
                            height: heatmap.cell
                            z: hovered ? 1 : 0

                            Rectangle {
                                objectName: "daySquare"
                                anchors.fill: parent
                                radius: 0.3 * heatmap.cell
                                color: day.future ? "transparent"
                                                  : OlvarinTheme.heat[week.week.levels[day.index] || 0]
                                border.width: day.future ? 1 : 0
                                border.color: OlvarinTheme.line
                                opacity: view.revealed ? 1 : 0
                                scale: (view.revealed || Motion.reduceMotion ? 1 : 0.4)
                                       * (day.hovered && !Motion.reduceMotion ? 1.18 : 1)

                                Behavior on opacity {
                                    SequentialAnimation {
                                        PauseAnimation {
                                            duration: Motion.reduceMotion ? 0 : 8 * day.index + 16 * week.index
                                        }
                                        NumberAnimation {
                                            duration: Motion.reduceMotion ? Motion.reduced.duration
                                                                          : HomeMotion.reveal.duration
                                            easing: Motion.reduceMotion ? Motion.reduced.easing
                                                                        : HomeMotion.reveal.easing
                                        }
                                    }
                                }
                                Behavior on scale {
                                    NumberAnimation {
                                        duration: view.revealed ? Motion.hover.duration : 0
                                        easing: Motion.hover.easing
                                    }
                                }
                            }

                            MouseArea {
                                anchors.fill: parent
                                hoverEnabled: true
                                enabled: !day.future
                                onEntered: heatmap.enter(week.index, day.index)
                                onExited: heatmap.leave(week.index, day.index)
                            }
                        }
                    }

                    Item {
                        width: heatmap.cell
                        height: 14
                        Text {
                            objectName: "monthLabel"
                            text: week.week.monthLabel
                            textFormat: Text.PlainText
                            color: OlvarinTheme.secondary
                            font.pixelSize: 11
                        }
                    }
                }
            }
        }

        // The bubble over the hovered day, kept on the grid: opening to the
        // right over the first weeks and to the left over the last ones.
        Rectangle {
            id: bubble
            objectName: "heatmapBubble"
            readonly property bool shown: heatmap.hoverColumn >= 0
            readonly property var detail: shown ? heatmap.detail(heatmap.hoverColumn, heatmap.hoverRow) : ({})
            readonly property real squareX: heatmap.labelWidth + Math.max(heatmap.hoverColumn, 0)
                                            * (heatmap.cell + view.gap)
            readonly property real squareY: Math.max(heatmap.hoverRow, 0) * (heatmap.cell + view.gap)
            readonly property int side: shown ? heatmap.bubbleSide(heatmap.hoverColumn) : HeatmapModel.BubbleSide.Centre
            z: 10
            x: side === HeatmapModel.BubbleSide.Leading ? squareX
               : side === HeatmapModel.BubbleSide.Trailing ? squareX + heatmap.cell - width
               : squareX + heatmap.cell / 2 - width / 2
            y: squareY - 30
            width: bubbleText.implicitWidth + 18
            height: 24
            radius: 8
            color: OlvarinTheme.ink
            opacity: shown ? 1 : 0
            scale: shown || Motion.reduceMotion ? 1 : 0.8
            transformOrigin: Item.Bottom
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }
            Behavior on scale { NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }

            Row {
                id: bubbleText
                anchors.centerIn: parent
                spacing: 6
                Text {
                    text: bubble.detail.count || ""
                    textFormat: Text.PlainText
                    color: OlvarinTheme.onInk
                    font.pointSize: (11.5) * 0.75
                    font.weight: Font.DemiBold
                }
                Text {
                    text: bubble.detail.date || ""
                    textFormat: Text.PlainText
                    color: OlvarinTheme.onInk
                    opacity: 0.72
                    font.pointSize: (11.5) * 0.75
                }
            }
        }
    }

    Row {
        objectName: "heatmapLegend"
        spacing: 5
        Accessible.ignored: true
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Less")
            textFormat: Text.PlainText
            color: OlvarinTheme.secondary
            font.pixelSize: 11
        }
        Repeater {
            model: 4
            Rectangle {
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: 11
                height: 11
                radius: 3.5
                color: OlvarinTheme.heat[index + 1]
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: heatmap.legendMore
            textFormat: Text.PlainText
            color: OlvarinTheme.secondary
            font.pixelSize: 11
        }
    }
}
