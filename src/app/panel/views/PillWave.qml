import QtQuick

// The pill's bar meter: fifteen bars 2 points wide, 2.5 apart, 14 high,
// following the live level while listening and resting low while thinking.
Item {
    id: wave

    property real level: 0
    property bool thinking: false
    property bool paused: false
    property color color: "white"

    readonly property int bars: 15
    readonly property real barWidth: 2
    readonly property real spacing: 2.5

    implicitWidth: bars * barWidth + (bars - 1) * spacing
    implicitHeight: 14
    Accessible.ignored: true

    Repeater {
        model: wave.bars
        Rectangle {
            required property int index
            // A gentle arch so the louder middle bars lead.
            readonly property real shape: 0.45 + 0.55 * Math.sin(Math.PI * (index + 0.5) / wave.bars)
            readonly property real reach: wave.thinking ? 0.25 : Math.max(0.15, wave.level * shape)
            x: index * (wave.barWidth + wave.spacing)
            width: wave.barWidth
            height: Math.max(wave.barWidth, wave.height * reach)
            anchors.verticalCenter: parent.verticalCenter
            radius: width / 2
            color: wave.color
        }
    }
}
