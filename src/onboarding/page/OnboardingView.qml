import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Olvarin.Design
import Olvarin.Session
import Olvarin.Window
import Olvarin.Onboarding

// The first-run onboarding: the backdrop of the current step, the progress
// dots, the story hero over the microphone and key steps, the current step
// and the sound switch. The flow decides the step; every step view is made
// afresh each time its step comes.
FocusScope {
    id: page
    objectName: "onboardingView"

    required property Dictation model
    required property GlobalShortcut shortcut
    required property LocalEngine engine
    // Called once the flow is over.
    required property var finish

    readonly property OnboardingModel onboarding: onboardingModel
    readonly property OnboardingFlow flow: onboardingModel.flow
    readonly property int step: flow.step
    readonly property var scenes: ["stupa", "lotus", "bell", "harp", "hintha", "lotus", "lanterns"]
    readonly property var widths: [480, 480, 480, 480, 680, 600, 600]
    readonly property string scene: scenes[step]
    // "meter", "heard", "pill" or "" for none.
    readonly property string hero: step === OnboardingFlow.Step.microphone ? (flow.micHeard ? "heard" : "meter")
                                   : step === OnboardingFlow.Step.key ? "pill" : ""
    // The hero mode last shown, kept while the hero fades out.
    property string shownHero: "meter"
    onHeroChanged: if (hero !== "") shownHero = hero
    readonly property string progressLabel: (step + 1) + " / 7"

    implicitWidth: 1060
    implicitHeight: 720
    focus: true

    OnboardingModel {
        id: onboardingModel
    }
    Connections {
        target: page.flow
        function onFinished() { page.finish() }
    }
    // The page is on screen while its window shows. When the window goes
    // away the step view goes with it (the key test gives the shortcut
    // back) and the flow stops the meter and the sound; when it comes back
    // the current step starts afresh.
    readonly property bool onScreen: Window.window !== null && Window.window.visible
    onOnScreenChanged: onScreen ? flow.appeared() : flow.disappeared()
    Component.onCompleted: if (onScreen) flow.appeared()

    Rectangle {
        anchors.fill: parent
        color: OlvarinTheme.window
    }
    OnboardingBackdrop {
        objectName: "backdrop"
        anchors.fill: parent
        scene: page.scene
    }

    // A step taller than the window (Burmese text runs taller) scrolls
    // instead of losing its buttons below the edge.
    Flickable {
        id: scroller
        objectName: "stepScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, 44 + dots.height + heroSlot.height + content.height + 3 * 16)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        // Tab brings a button below the window's edge into view.
        FocusInView {
            view: scroller
        }

        // Shown for as long as the step is taller than the window, so the
        // buttons below the edge are known to be there.
        ScrollBar.vertical: ScrollBar {
            objectName: "stepScrollBar"
            policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: stack
            width: scroller.width
            height: scroller.contentHeight
            spacing: 0

            // The free height splits one part above the content to two below,
            // at least 16 on each side.
            readonly property real free: height - 44 - dots.height - heroSlot.height - content.height
            readonly property real above: Math.max(16, free / 3)

            Item {
                width: 1
                height: 44
            }
            Row {
                id: dots
                objectName: "progressDots"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Accessible.role: Accessible.StaticText
                Accessible.name: page.progressLabel
                Repeater {
                    model: 7
                    Rectangle {
                        required property int index
                        width: index === page.step ? 20 : 6
                        height: 6
                        radius: 3
                        color: index <= page.step ? OlvarinTheme.ink : OlvarinTheme.line
                        Accessible.ignored: true
                        Behavior on width {
                            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                        }
                    }
                }
            }
            Item {
                width: 1
                height: stack.above
            }
            Item {
                id: heroSlot
                objectName: "heroSlot"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 236
                height: page.hero !== "" ? 170 : 0
                Behavior on height {
                    NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                }
                StoryHero {
                    objectName: "storyHero"
                    width: parent.width
                    height: 150
                    mode: page.hero !== "" ? page.hero : page.shownHero
                    keyTest: page.flow.keyTest
                    level: onboardingModel.meter.level
                    opacity: page.hero !== "" ? 1 : 0
                    scale: page.hero !== "" ? 1 : 0.9
                    visible: opacity > 0
                    Behavior on opacity {
                        NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                    }
                    Behavior on scale {
                        NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                    }
                }
            }
            // The current step's view. A step that is left gives back what
            // it holds at once (the key test its shortcut, the practice its
            // dictation) and fades out over the new one.
            FocusScope {
                id: content
                objectName: "stepContent"
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.widths[page.step]
                height: item ? item.implicitHeight : 0
                focus: true

                property Item shown: null
                readonly property Item item: shown ? shown.view : null
                readonly property var components: [welcome, permissions, microphone, key, practice, improve, done]

                // Off screen every step goes at once.
                function showStep() {
                    for (let i = 0; i < children.length; ++i)
                        children[i].leave(page.onScreen)
                    shown = page.onScreen ? stepSlot.createObject(content, {
                        component: components[page.step],
                        from: page.flow.forward ? 12 : -12
                    }) : null
                }
                Connections {
                    target: page
                    function onStepChanged() { content.showStep() }
                    function onOnScreenChanged() { content.showStep() }
                }
                Component.onCompleted: showStep()
            }
        }
    }

    Component {
        id: stepSlot
        StepSlot {}
    }

    // One step's view: it moves into place from 12 points below (or above,
    // going back) while fading in, and leaves with a fade.
    component StepSlot: FocusScope {
        id: slot

        required property Component component
        required property real from
        readonly property Item view: loader.item
        property bool leaving: false

        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        width: parent ? parent.width : 0
        height: view ? view.implicitHeight : 0
        focus: !leaving
        enabled: !leaving
        opacity: 0
        transform: Translate {
            id: shift
            y: slot.from
        }

        // Ends what the view holds and fades it out, or drops it at once.
        function leave(fade) {
            if (!leaving) {
                leaving = true
                width = width
                if (view && typeof view.leave === "function")
                    view.leave()
                entrance.stop()
            }
            if (!fade) {
                exit.stop()
                slot.destroy()
            } else if (!exit.running) {
                exit.start()
            }
        }

        Loader {
            id: loader
            anchors.fill: parent
            focus: true
            sourceComponent: slot.component
        }
        ParallelAnimation {
            id: entrance
            running: true
            NumberAnimation {
                target: shift
                property: "y"
                to: 0
                duration: Motion.appear.duration
                easing: Motion.appear.easing
            }
            NumberAnimation {
                target: slot
                property: "opacity"
                to: 1
                duration: Motion.appear.duration
                easing: Motion.appear.easing
            }
        }
        SequentialAnimation {
            id: exit
            NumberAnimation {
                target: slot
                property: "opacity"
                to: 0
                duration: Motion.appear.duration
                easing: Motion.appear.easing
            }
            ScriptAction { script: slot.destroy() }
        }
    }

    // A settings program that did not open, a shortcut that could not be
    // registered or a practice dictation that failed is said here too.
    SessionNotices {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 18
        width: Math.min(560, page.width - 72)
        model: page.model
        shortcut: page.shortcut
    }

    IconButton {
        objectName: "soundButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 11
        anchors.rightMargin: 14
        size: 30
        iconName: onboardingModel.sound.enabled ? "volume" : "volumeOff"
        iconSize: 17
        iconWeight: 1.6
        tint: OlvarinTheme.secondary
        label: onboardingModel.sound.enabled ? "Turn sound off" : "Turn sound on"
        tip: text
        onClicked: onboardingModel.sound.enabled = !onboardingModel.sound.enabled
    }

    Component {
        id: welcome
        WelcomeStep {
            next: () => page.flow.next()
        }
    }
    Component {
        id: permissions
        PermissionsStep {
            allowMicrophone: () => page.model.openMicrophoneSettings()
            allowAccessibility: () => onboardingModel.allowAccessibility()
            back: () => page.flow.back()
            next: () => page.flow.next()
        }
    }
    Component {
        id: microphone
        MicrophoneStep {
            flow: page.flow
            meter: onboardingModel.meter
            openSoundInput: () => page.model.openSoundInputSettings()
            back: () => page.flow.back()
            next: () => page.flow.next()
        }
    }
    Component {
        id: key
        KeyStep {
            flow: page.flow
            meter: onboardingModel.meter
            shortcut: page.shortcut
            back: () => page.flow.back()
            next: () => page.flow.next()
        }
    }
    Component {
        id: practice
        TryStep {
            model: page.model
            step: onboardingModel.practice
            shortcutLabel: page.shortcut.shortcut.label
            engineReady: page.engine.status === LocalEngine.ready
            back: () => page.flow.back()
            next: () => page.flow.next()
        }
    }
    Component {
        id: improve
        ImproveStep {
            sharing: onboardingModel.sharing
            back: () => page.flow.back()
            next: () => page.flow.next()
        }
    }
    Component {
        id: done
        DoneStep {
            shortcutLabel: page.shortcut.shortcut.label
            finish: () => page.flow.next()
        }
    }
}
