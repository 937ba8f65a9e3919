import QtQuick
import QtQuick.Templates as T
import Olvarin.Design

// The house segmented control: a few exclusive choices on a soft track, with
// a raised thumb that glides to the chosen one.
//
// options: [{ value: ..., title: "English title" }, ...]; icons maps a value
// (as text) to an icon name. `selection` is the caller's value, bound in and
// never written here, so the pill always shows what the caller holds.
// Without `choose`, a tap emits picked(value) for the caller to store. With
// `choose` set to a function(value, point), a tap only calls it with the
// value and the centre of the tapped segment in window coordinates; the
// caller changes its value when it sees fit.
Item {
    id: pill

    property var selection
    property var options: []
    property var icons: ({})
    property var choose: null

    signal picked(var value)

    readonly property int selectedIndex: {
        for (let i = 0; i < options.length; ++i) {
            if (options[i].value === selection)
                return i
        }
        return -1
    }

    // The segments side by side at their own widths; a pill given more
    // width than that shares it out, so that the track holds no empty end.
    readonly property real naturalWidth: {
        let total = 6 + row.spacing * Math.max(0, segments.count - 1)
        for (let i = 0; i < segments.count; ++i) {
            const segment = segments.itemAt(i)
            if (segment)
                total += segment.implicitWidth
        }
        return total
    }
    readonly property real sharedWidth: segments.count > 0
                                        ? (width - 6 - row.spacing * (segments.count - 1)) / segments.count : 0
    readonly property real widestSegment: {
        let widest = 0
        for (let i = 0; i < segments.count; ++i) {
            const segment = segments.itemAt(i)
            if (segment)
                widest = Math.max(widest, segment.implicitWidth)
        }
        return widest
    }
    // Equal shares when each segment fits in one; otherwise each keeps its
    // own width plus an equal part of the rest, so none runs past the track.
    function segmentWidth(implicit) {
        if (width <= naturalWidth || segments.count === 0)
            return implicit
        if (sharedWidth >= widestSegment)
            return sharedWidth
        return implicit + (width - naturalWidth) / segments.count
    }
    implicitWidth: naturalWidth
    implicitHeight: row.implicitHeight + 6
    opacity: enabled ? 1 : 0.5

    function tap(index) {
        const option = options[index]
        if (choose) {
            const segment = segments.itemAt(index)
            const centre = segment ? segment.mapToItem(null, segment.width / 2, segment.height / 2) : Qt.point(0, 0)
            choose(option.value, centre)
            return
        }
        picked(option.value)
    }

    Rectangle {
        objectName: "segmentedTrack"
        anchors.fill: parent
        radius: height / 2
        color: OlvarinTheme.field
    }

    Item {
        id: thumb
        objectName: "segmentedThumb"
        // count changes once the segments exist, so the lookup runs again then.
        readonly property Item target: pill.selectedIndex >= 0 && segments.count > pill.selectedIndex
                                       ? segments.itemAt(pill.selectedIndex) : null
        visible: target !== null
        x: target ? row.x + target.x : 0
        y: row.y
        width: target ? target.width : 0
        height: 28

        Behavior on x {
            enabled: thumb.visible
            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
        }
        Behavior on width {
            enabled: thumb.visible
            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
        }

        SoftShadow {
            anchors.fill: parent
            anchors.margins: -spread
            anchors.topMargin: -spread + 1
            anchors.bottomMargin: -spread - 1
            radius: 14
            blur: 2
            color: Qt.rgba(0, 0, 0, 0.1)
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: OlvarinTheme.card
        }
    }

    Row {
        id: row
        x: 3
        y: 3
        spacing: 2

        Repeater {
            id: segments
            model: pill.options

            T.AbstractButton {
                id: segment

                required property var modelData
                required property int index
                readonly property bool chosen: index === pill.selectedIndex
                readonly property string iconName: pill.icons[String(modelData.value)] || ""
                readonly property color ink: chosen ? OlvarinTheme.ink : OlvarinTheme.secondary

                objectName: "segment" + index
                text: qsTr(modelData.title)
                focusPolicy: Qt.TabFocus
                // Return and Enter press a focused button as Space does.
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                height: 28
                topPadding: 0
                bottomPadding: 0
                leftPadding: iconName !== "" ? 11 : 14
                rightPadding: 14
                implicitWidth: leftPadding + content.implicitWidth + rightPadding
                width: pill.segmentWidth(implicitWidth)
                implicitHeight: 28
                // 12.5 points; Qt Quick sets text at 96 logical dots per inch.
                font.pointSize: 12.5 * 0.75
                font.weight: chosen ? Font.DemiBold : Font.Medium
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.selected: chosen
                onClicked: pill.tap(index)

                background: Item {}
                contentItem: Item {
                    implicitWidth: content.implicitWidth
                    implicitHeight: content.implicitHeight
                    Row {
                        id: content
                        anchors.centerIn: parent
                        spacing: 6
                        ControlIcon {
                            objectName: "segmentIcon"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: segment.iconName !== ""
                            icon: segment.iconName
                            size: 16
                            weight: segment.chosen ? 1.8 : 1.5
                            color: segment.ink
                        }
                        Text {
                            objectName: "segmentTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            text: segment.text
                            textFormat: Text.PlainText
                            font: segment.font
                            color: segment.ink
                            maximumLineCount: 1
                            Behavior on color {
                                ColorAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                            }
                        }
                    }
                }
            }
        }
    }
}
