import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Session
import Olvarin.PageShared
import Olvarin.Window

// The Home page: the hero with the keys and any missing permission, then the
// first-run rows while the history is empty, otherwise the activity figures
// with the activity and recent cards.
Item {
    id: page
    objectName: "homeView"

    required property Dictation model
    required property TranscriptHistory history
    required property GlobalShortcut shortcut
    required property LocalEngine engine
    required property SmartFormatter formatter
    // The window's art theme ("" until the window has picked one).
    required property ArtTheme art

    // The figures' count-up, 0 to 1; full at once once the intro has played.
    property real progress: HomeIntro.played ? 1 : 0
    // Whether the figures shown now are the first of this process: their
    // numbers count up and the heatmap's squares arrive in a wave.
    property bool intro: false
    property bool showFigures: false
    readonly property string shortcutLabel: shortcut.shortcut.label

    HomeLayout {
        id: homeLayout
        viewportWidth: page.width
        viewportHeight: page.height
        history: page.history
    }

    HomeFigures {
        id: homeFigures
        history: page.history
        progress: page.progress
    }

    // Decides the intro before the figures are made, so that the heatmap
    // is made knowing whether to run its wave.
    function prepareFigures() {
        if (homeLayout.loading)
            return
        if (homeLayout.firstRun) {
            showFigures = false
            return
        }
        if (showFigures)
            return
        intro = HomeIntro.begin()
        if (intro) {
            progress = 0
            if (Motion.reduceMotion)
                progress = 1
            else
                countUp.start()
        } else {
            progress = 1
        }
        showFigures = true
    }

    Connections {
        target: homeLayout
        function onFirstRunChanged() { page.prepareFigures() }
        function onLoadingChanged() { page.prepareFigures() }
    }

    Component.onCompleted: {
        Permissions.refresh()
        prepareFigures()
    }

    SequentialAnimation {
        id: countUp
        PauseAnimation { duration: 200 }
        NumberAnimation {
            target: page
            property: "progress"
            to: 1
            duration: HomeMotion.countUp.duration
            easing: HomeMotion.countUp.easing
        }
    }

    Flickable {
        id: flick
        objectName: "homeScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.y + column.height + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { objectName: "homeScrollBar" }

        ColumnLayout {
            id: column
            x: 36
            y: 46
            width: flick.width - 72
            // At least the page's height, padding included.
            height: Math.max(implicitHeight, flick.height - 46 - 28)
            spacing: 16

            HomeHero {
                Layout.fillWidth: true
                title: "Just say it"
                shortcutLabel: page.shortcutLabel
                artScene: page.art.homeScene
                askAccessibility: homeLayout.askAccessibility
                askMicrophone: homeLayout.askMicrophone
                onAllowAccessibility: page.model.openAccessibilitySettings()
                onAllowMicrophone: page.model.openMicrophoneSettings()
            }

            // Made only while shown: a page with figures never needs them.
            Loader {
                objectName: "homeFirstRunSlot"
                active: homeLayout.firstRun
                visible: active
                Layout.fillWidth: true
                sourceComponent: FirstRunRows {
                    shortcutLabel: page.shortcutLabel
                    microphone: Permissions.microphone
                    accessibility: Permissions.accessibility
                    onAllowMicrophone: page.model.openMicrophoneSettings()
                    onAllowAccessibility: page.model.openAccessibilitySettings()
                }
            }

            Loader {
                objectName: "homeFiguresSlot"
                active: page.showFigures && !homeLayout.firstRun
                visible: active
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: HomeFiguresSection {
                    model: page.model
                    history: page.history
                    figures: homeFigures
                    layout: homeLayout
                    wave: page.intro
                }
            }

            Item {
                // Keeps the blocks at the top when the figures are absent.
                visible: homeLayout.firstRun
                Layout.fillHeight: true
            }
        }
    }
}
