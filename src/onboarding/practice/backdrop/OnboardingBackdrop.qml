import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The grain illustrations behind the onboarding's steps. The page gives the
// step's scene ("stupa", "lotus", "bell", "harp", "hintha", "lanterns", or
// "" for none); a change dissolves the old layers out and the new ones in
// under a haze. Decoration only: no accessibility, no hit testing.
Item {
    id: backdrop
    objectName: "onboardingBackdrop"

    property string scene
    // Shader effects draw nothing under the software renderer: there the
    // layers are drawn plainly and cross-fade, without the haze.
    readonly property bool shaders: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown
    readonly property bool dark: OlvarinTheme.dark
    readonly property color tint: dark ? Qt.rgba(0.96, 0.96, 0.96, 1) : Qt.rgba(0.06, 0.06, 0.06, 1)
    readonly property real strength: dark ? 0.15 : 0.2
    readonly property alias transition: grain

    clip: true
    enabled: false
    Accessible.ignored: true

    GrainBackdrop {
        id: grain
        scene: backdrop.scene
        reduceMotion: Motion.reduceMotion
    }

    // A dissolve runs at the display's rate; the idle motion alone moves a
    // few points a second and gets a frame only as often as it needs one.
    FrameAnimation {
        running: grain.animating && backdrop.visible && grain.progress < 1
        onTriggered: grain.tick()
    }
    Timer {
        interval: grain.idleInterval
        repeat: true
        running: grain.animating && backdrop.visible && grain.progress >= 1
        onTriggered: grain.tick()
    }

    component Layer: Item {
        id: sheet
        required property string sceneName
        required property int index
        required property var modelData
        // 1 leaving, 2 arriving, 0 settled.
        required property int mode
        readonly property var pose: (grain.time, backdrop.width, grain.pose(sceneName, index, backdrop.width, backdrop.height))
        readonly property real fade: mode === 1 ? 1 - grain.eased : mode === 2 ? grain.eased : 1
        readonly property real layerStrength: backdrop.strength * modelData.alpha * (pose.opacity ?? 1)

        x: pose.x ?? 0
        y: pose.y ?? 0
        width: pose.width ?? 0
        height: pose.height ?? 0
        rotation: pose.angle ?? 0
        transformOrigin: Item.Top

        GrainImage {
            id: image
            anchors.fill: parent
            motif: sheet.modelData.motif
            visible: !backdrop.shaders
            // Plain drawing: the grey image at a stronger opacity than the
            // tint the shader uses, so it reads the same.
            opacity: sheet.fade * sheet.layerStrength * 2.5
        }
        ShaderEffectSource {
            id: padded
            sourceItem: image
            hideSource: backdrop.shaders
            live: backdrop.shaders
            sourceRect: Qt.rect(-24, -90, sheet.width + 48, sheet.height + 180)
            visible: false
            smooth: false
        }
        Loader {
            active: backdrop.shaders
            x: -24
            y: -90
            width: sheet.width + 48
            height: sheet.height + 180
            sourceComponent: ShaderEffect {
                property variant source: padded
                property size frameSize: Qt.size(sheet.width, sheet.height)
                property real mode: sheet.mode
                property real progress: grain.eased
                property real seed: 7.1 * sheet.index + (sheet.mode === 1 ? 0 : 50)
                property real displayScale: Screen.devicePixelRatio
                property real reduceMotion: Motion.reduceMotion ? 1 : 0
                property color tint: backdrop.tint
                property real strength: sheet.layerStrength
                fragmentShader: "qrc:/grain/shaders/grainLayer.frag.qsb"
            }
        }
    }

    Repeater {
        model: grain.progress < 1 ? grain.layers(grain.leaving) : []
        Layer {
            sceneName: grain.leaving
            mode: 1
        }
    }
    Repeater {
        model: grain.layers(grain.shown)
        Layer {
            sceneName: grain.shown
            mode: grain.progress < 1 ? 2 : 0
        }
    }
    Loader {
        anchors.fill: parent
        active: backdrop.shaders && grain.progress < 1 && !Motion.reduceMotion
        sourceComponent: ShaderEffect {
            property size backdropSize: Qt.size(backdrop.width, backdrop.height)
            property real progress: grain.eased
            property real time: grain.time % 1000
            property real displayScale: Screen.devicePixelRatio
            property color tint: Qt.rgba(backdrop.tint.r, backdrop.tint.g, backdrop.tint.b, backdrop.strength)
            fragmentShader: "qrc:/grain/shaders/grainHaze.frag.qsb"
        }
    }
}
