import QtQuick
import Olvarin.Design

// Replaces its content in place whenever `key` changes: the new content rises
// a few points from below while it comes into focus out of a blur and fades
// in. The blur is a layer drawn at a fraction of the size and scaled up
// smoothly; under the software renderer and with reduced motion the content
// only fades.
//
// Given content, the content stays and only its arrival is drawn. Given a
// `delegate` instead (a component with a `key` property), each key gets an
// instance of its own, and the one it replaces leaves upwards into the same
// blur while fading out, then goes.
Item {
    id: replace

    property var key
    default property alias content: holder.data
    property Component delegate
    // The spring (or the reduced-motion ease) both halves move with.
    property var timing: Motion.appear
    readonly property bool blurs: !Motion.reduceMotion && GraphicsInfo.api !== GraphicsInfo.Software
    readonly property bool running: holder.moving || (shown !== null && shown.moving) || leaving > 0
    // The delegate's instance for the current key.
    readonly property Item current: shown ? shown.item : null

    property Sheet shown: null
    property int leaving: 0

    implicitWidth: delegate ? (current ? current.implicitWidth : 0) : holder.childrenRect.width
    implicitHeight: delegate ? (current ? current.implicitHeight : 0) : holder.childrenRect.height

    // The first key is the content's arrival, not a replacement.
    property bool settled: false
    Component.onCompleted: {
        if (delegate)
            shown = makeSheet()
        settled = true
    }

    onKeyChanged: {
        if (!settled)
            return
        if (!delegate) {
            holder.enter()
            return
        }
        if (shown)
            shown.leave()
        shown = makeSheet()
        shown.enter()
    }

    function makeSheet() {
        const sheet = sheetMaker.createObject(replace)
        sheet.item = replace.delegate.createObject(sheet, { key: replace.key, width: Qt.binding(() => sheet.width) })
        return sheet
    }

    component Sheet: Item {
        id: sheet

        property Item item
        property real blur: 1
        property real rise: 0
        property bool gone: false
        readonly property bool moving: motion.running

        width: replace.width
        height: replace.height
        transform: Translate { y: sheet.rise }
        layer.enabled: blur > 1.01
        layer.smooth: true
        layer.textureSize: Qt.size(Math.max(1, Math.ceil(width / Math.max(1, blur))),
                                   Math.max(1, Math.ceil(height / Math.max(1, blur))))

        function enter() {
            motion.stop()
            gone = false
            opacity = 0
            rise = replace.blurs ? 10 : 0
            blur = replace.blurs ? 10 : 1
            motion.start()
        }
        function leave() {
            motion.stop()
            gone = true
            enabled = false
            replace.leaving += 1
            motion.start()
        }

        ParallelAnimation {
            id: motion
            NumberAnimation {
                target: sheet
                property: "opacity"
                to: sheet.gone ? 0 : 1
                duration: replace.timing.duration
                easing: replace.timing.easing
            }
            NumberAnimation {
                target: sheet
                property: "rise"
                to: sheet.gone && replace.blurs ? -10 : 0
                duration: replace.timing.duration
                easing: replace.timing.easing
            }
            NumberAnimation {
                target: sheet
                property: "blur"
                to: sheet.gone && replace.blurs ? 10 : 1
                duration: replace.timing.duration
                easing: replace.timing.easing
            }
            onFinished: {
                if (!sheet.gone)
                    return
                replace.leaving -= 1
                sheet.destroy()
            }
        }
    }

    Component {
        id: sheetMaker
        Sheet {}
    }

    Sheet {
        id: holder
        visible: !replace.delegate
    }
}
