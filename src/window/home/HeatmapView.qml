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

    // Seconds since the reveal wave began; past revealEnd every square
    // stands at full size.
    property real revealClock: wave ? 0 : revealEnd
    readonly property real revealEnd: HomeMotion.revealLength(Motion.reduceMotion)
    readonly property bool revealed: revealClock >= revealEnd
    readonly property real gap: 5
    readonly property var weeksData: heatmap.columns

    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: figures.heatmapName

    Component.onCompleted: if (!revealed) reveal.start()

    NumberAnimation {
        id: reveal
        target: view
        property: "revealClock"
        from: 0
        to: view.revealEnd
        duration: view.revealEnd * 1000
    }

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

            Column {
                spacing: view.gap

                // Every day square in one item: a year of them as separate
                // items would cost the page's first frame.
                HeatmapSquares {
                    id: squares
                    objectName: "heatmapSquares"
                    model: heatmap
                    gap: view.gap
                    heat: OlvarinTheme.heat
                    line: OlvarinTheme.line
                    revealClock: view.revealClock
                    revealEnd: view.revealEnd
                    reduceMotion: Motion.reduceMotion
                    width: implicitWidth
                    height: implicitHeight
                }

                Item {
                    width: squares.width
                    height: 14
                    Repeater {
                        model: heatmap.monthMarks
                        Text {
                            required property var modelData
                            objectName: "monthLabel"
                            x: modelData.column * (heatmap.cell + view.gap)
                            text: modelData.label
                            textFormat: Text.PlainText
                            color: OlvarinTheme.secondary
                            font.pixelSize: 11
                        }
                    }
                }
            }
        }

        // The hovered day, raised over its neighbours.
        Rectangle {
            objectName: "hoveredDay"
            readonly property int column: Math.max(heatmap.hoverColumn, 0)
            readonly property int row: Math.max(heatmap.hoverRow, 0)
            readonly property var week: view.weeksData[column] || ({levels: []})
            visible: heatmap.hoverColumn >= 0
            z: 5
            x: heatmap.labelWidth + column * (heatmap.cell + view.gap)
            y: grid.y + row * (heatmap.cell + view.gap)
            width: heatmap.cell
            height: heatmap.cell
            radius: 0.3 * heatmap.cell
            color: OlvarinTheme.heat[week.levels[row] || 0]
            scale: visible && !Motion.reduceMotion ? 1.18 : 1
            Behavior on scale { NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing } }
        }

        MouseArea {
            objectName: "heatmapPointer"
            x: grid.x
            y: grid.y
            width: grid.width
            height: 7 * (heatmap.cell + view.gap)
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            onEntered: heatmap.point(mouseX, mouseY)
            onPositionChanged: mouse => heatmap.point(mouse.x, mouse.y)
            onExited: heatmap.pointerLeft()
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
            y: grid.y + squareY - 30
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
