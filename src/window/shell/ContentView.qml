import QtQuick
import Olvarin.Design
import Olvarin.Session
import Olvarin.Pages
import Olvarin.Window
import Olvarin.VoiceTestsPage

// The main window's content once onboarding is finished: the sidebar beside
// the stack of pages. History is made once and kept (hidden) while other
// pages show; the other pages are made afresh each time they are chosen.
Item {
    id: content
    objectName: "contentView"

    required property Dictation model
    required property Services services
    // A fixed art theme (a raw theme name); the main window gives none.
    property string art: ""

    readonly property GlobalShortcut shortcut: services.shortcut
    readonly property LocalEngine engine: services.engine
    readonly property bool reduceMotion: Motion.reduceMotion

    // The appearance chooser the sidebar and the Settings page call with the
    // chosen value and the clicked point in the window's content coordinates.
    // A change of the window's look plays the reveal from that point.
    function switchAppearance(value, point) {
        if (value === appearance.value)
            return
        if (appearance.revealFor(value, OlvarinTheme.dark, SystemPrefs.dark, content.reduceMotion))
            AppearanceReveal.play(content.Window.window, point, () => appearance.store(value))
        else
            appearance.store(value)
    }

    Rectangle {
        anchors.fill: parent
        color: OlvarinTheme.window
    }

    CaptureGuard {
        model: content.model
        shortcut: content.shortcut
    }

    ArtTheme {
        id: theme
    }

    AppearanceChoice {
        id: appearance
    }

    // With a fixed art theme the window follows the desktop.
    Binding {
        target: OlvarinTheme
        property: "colorScheme"
        value: content.art === "" ? appearance.chosenScheme : OlvarinTheme.System
    }

    Component.onCompleted: theme.pick(content.art)

    Sidebar {
        id: sidebar
        x: 8
        y: 8
        width: 208
        height: content.height - 16
        model: content.model
        shortcut: content.shortcut
        engine: content.engine
        tests: content.services.tests
        art: theme
        appearance: appearance.value
        chooseAppearance: content.switchAppearance
    }

    Item {
        id: pages
        objectName: "pageStack"
        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.leftMargin: 8
        clip: true

        HistoryView {
            id: history
            readonly property bool shown: content.model.page === Dictation.Page.history

            width: pages.width
            height: pages.height
            model: content.model
            history: content.services.history
            dictionary: content.services.dictionary
            shortcut: content.shortcut
            opacity: shown ? 1 : 0
            y: shown || content.reduceMotion ? 0 : 12
            enabled: shown
            visible: opacity > 0
            Accessible.ignored: !shown

            Behavior on opacity {
                SequentialAnimation {
                    PauseAnimation { duration: history.shown ? 60 : 0 }
                    NumberAnimation {
                        duration: history.shown ? Motion.appear.duration : 90
                        easing: history.shown ? Motion.appear.easing : Motion.reduced.easing
                    }
                }
            }
            Behavior on y {
                SequentialAnimation {
                    PauseAnimation { duration: history.shown ? 60 : 0 }
                    NumberAnimation {
                        duration: history.shown ? Motion.appear.duration : 90
                        easing: history.shown ? Motion.appear.easing : Motion.reduced.easing
                    }
                }
            }
        }

        PageSlot {
            page: Dictation.Page.home
            objectName: "homeSlot"
            sourceComponent: HomeView {
                model: content.model
                history: content.services.history
                shortcut: content.shortcut
                engine: content.engine
                formatter: content.services.formatter
                art: theme
            }
        }
        PageSlot {
            page: Dictation.Page.dictionary
            objectName: "dictionarySlot"
            sourceComponent: DictionaryView {
                model: content.model
                dictionary: content.services.dictionary
            }
        }
        PageSlot {
            page: Dictation.Page.settings
            objectName: "settingsSlot"
            sourceComponent: SettingsView {
                model: content.model
                shortcut: content.shortcut
                engine: content.engine
                chooseAppearance: content.switchAppearance
            }
        }
        PageSlot {
            page: Dictation.Page.tests
            objectName: "testsSlot"
            sourceComponent: TestRecordingsView {
                model: content.model
                tests: content.services.recordings
                engine: content.engine
                formatter: content.services.formatter
                shortcut: content.shortcut
            }
        }
    }

    // Along the bottom of the pages.
    SessionNotices {
        anchors.horizontalCenter: pages.horizontalCenter
        anchors.bottom: pages.bottom
        anchors.bottomMargin: 18
        width: Math.min(560, pages.width - 72)
        model: content.model
        shortcut: content.shortcut
    }

    // One page made while it is chosen: it arrives with a fade and, unless
    // motion is reduced, a rise of 12 points, after 0.06 s, and leaves with a
    // fade of 0.09 s. Choosing it again while it still fades out makes it anew.
    component PageSlot: Loader {
        id: slot

        required property int page
        readonly property bool shown: content.model.page === page

        width: pages.width
        height: pages.height
        active: false
        visible: active && opacity > 0
        opacity: 0

        function arrive() {
            departure.stop()
            arrival.stop()
            active = false
            active = true
            opacity = 0
            y = content.reduceMotion ? 0 : 12
            arrival.start()
        }
        function leave() {
            arrival.stop()
            departure.start()
        }

        onShownChanged: shown ? arrive() : leave()
        Component.onCompleted: if (shown) {
            active = true
            opacity = 1
            y = 0
        }

        SequentialAnimation {
            id: arrival
            PauseAnimation { duration: 60 }
            ParallelAnimation {
                NumberAnimation {
                    target: slot
                    property: "opacity"
                    to: 1
                    duration: Motion.appear.duration
                    easing: Motion.appear.easing
                }
                NumberAnimation {
                    target: slot
                    property: "y"
                    to: 0
                    duration: Motion.appear.duration
                    easing: Motion.appear.easing
                }
            }
        }
        SequentialAnimation {
            id: departure
            NumberAnimation {
                target: slot
                property: "opacity"
                to: 0
                duration: 90
                easing: Motion.reduced.easing
            }
            ScriptAction { script: slot.active = false }
        }
    }
}
