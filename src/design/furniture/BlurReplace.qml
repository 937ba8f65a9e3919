import QtQuick
import Olvarin.Design

// Replaces its content in place whenever `key` changes: the new content rises
// a few points from below while it comes into focus out of a blur and fades
// in. The blur is a layer drawn at a fraction of the size and scaled up
// smoothly; under the software renderer and with reduced motion the content
// only fades in.
Item {
    id: replace

    property var key
    default property alias content: holder.data
    // From 1 (sharp) up: how coarse the layer is drawn while it comes in.
    property real blur: 1
    readonly property bool blurs: !Motion.reduceMotion && GraphicsInfo.api !== GraphicsInfo.Software
    readonly property bool running: entrance.running

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    // The first key is the content's arrival, not a replacement.
    property bool settled: false
    Component.onCompleted: settled = true

    onKeyChanged: {
        if (!settled)
            return
        entrance.stop()
        holder.opacity = 0
        holder.y = replace.blurs ? 10 : 0
        replace.blur = replace.blurs ? 10 : 1
        entrance.start()
    }

    Item {
        id: holder
        width: replace.width
        height: replace.height
        layer.enabled: replace.blur > 1.01
        layer.smooth: true
        layer.textureSize: Qt.size(Math.max(1, Math.ceil(width / replace.blur)),
                                   Math.max(1, Math.ceil(height / replace.blur)))
    }

    ParallelAnimation {
        id: entrance
        NumberAnimation {
            target: holder
            property: "opacity"
            to: 1
            duration: Motion.appear.duration
            easing: Motion.appear.easing
        }
        NumberAnimation {
            target: holder
            property: "y"
            to: 0
            duration: Motion.appear.duration
            easing: Motion.appear.easing
        }
        NumberAnimation {
            target: replace
            property: "blur"
            to: 1
            duration: Motion.appear.duration
            easing: Motion.appear.easing
        }
    }
}
