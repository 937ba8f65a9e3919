import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Onboarding
import Olvarin.Session

// The practice step: tabs of the practice kinds, the promise of the chosen
// kind, the mock scene, and the script card, which the clean-up card
// replaces once the practice dictation has produced its entry.
ColumnLayout {
    id: tryStep
    objectName: "tryStep"

    required property Dictation model
    required property PracticeStep step
    // The dictation shortcut's label, such as "Ctrl+Alt+Space".
    required property string shortcutLabel
    required property bool engineReady
    required property var back
    required property var next

    spacing: 22
    focus: true

    Keys.onReturnPressed: buttons.pressDefault()
    Keys.onEnterPressed: buttons.pressDefault()

    Component.onCompleted: {
        step.appeared()
        // The first kind of this visit shows at once.
        sceneSwap.stop()
        sceneKind = step.chosen
        scene.opacity = 1
        sceneShift.y = 0
    }
    Component.onDestruction: step.disappeared()

    Connections {
        target: tryStep.step
        function onBack() { tryStep.back() }
        function onNext() { tryStep.next() }
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 16

        LetsWrite {
            objectName: "practiceTabs"
            Layout.alignment: Qt.AlignHCenter
            kinds: tryStep.step.kinds
            chosen: tryStep.step.chosen
            tried: tryStep.step.tried
            onPicked: kind => tryStep.step.chosen = kind
        }
        Text {
            id: promise
            objectName: "practicePromise"
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            horizontalAlignment: Text.AlignHCenter
            text: qsTr(PracticeTexts.promise(tryStep.step.chosen))
            textFormat: Text.PlainText
            color: OlvarinTheme.secondary
            font.pixelSize: 16
            wrapMode: Text.Wrap
            ScriptLeading.size: 15
            Behavior on text {
                SequentialAnimation {
                    NumberAnimation { target: promise; property: "opacity"; to: 0; duration: 90 }
                    PropertyAction {}
                    NumberAnimation { target: promise; property: "opacity"; to: 1; duration: 160 }
                }
            }
        }
    }

    // The kind the scene shows: a change of kind swaps the whole scene, the
    // old one leaving upwards and the new one rising into place.
    property string sceneKind: step.chosen
    Connections {
        target: tryStep.step
        function onChosenChanged() { sceneSwap.restart() }
    }
    SequentialAnimation {
        id: sceneSwap
        ParallelAnimation {
            NumberAnimation { target: scene; property: "opacity"; to: 0; duration: 110; easing.type: Easing.InQuad }
            NumberAnimation { target: sceneShift; property: "y"; to: Motion.reduceMotion ? 0 : -10; duration: 110; easing.type: Easing.InQuad }
        }
        ScriptAction {
            script: {
                tryStep.sceneKind = tryStep.step.chosen
                sceneShift.y = Motion.reduceMotion ? 0 : 10
            }
        }
        ParallelAnimation {
            NumberAnimation { target: scene; property: "opacity"; to: 1; duration: 220; easing.type: Easing.OutQuad }
            NumberAnimation { target: sceneShift; property: "y"; to: 0; duration: 280; easing.type: Easing.OutBack; easing.overshoot: 0.8 }
        }
    }

    PracticeScene {
        id: scene
        objectName: "practiceScene"
        Layout.fillWidth: true
        Layout.preferredHeight: 290
        transform: Translate { id: sceneShift }
        practice: tryStep.sceneKind
        result: tryStep.step.result
        hasResult: tryStep.step.hasResult
        phase: tryStep.model.phase
    }

    Item {
        id: card
        Layout.fillWidth: true
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        implicitHeight: tryStep.step.hasResult ? cleanup.implicitHeight : script.implicitHeight

        // The card that takes the place fades in.
        NumberAnimation {
            id: cardEntrance
            target: card
            property: "opacity"
            from: 0
            to: 1
            duration: Motion.reduceMotion ? 120 : 240
            easing.type: Easing.OutQuad
        }

        TryScript {
            id: script
            objectName: "tryScript"
            width: parent.width
            visible: !tryStep.step.hasResult
            onVisibleChanged: if (visible) cardEntrance.restart()
            practice: tryStep.step.chosen
            key: tryStep.shortcutLabel
            phase: tryStep.model.phase
            ready: tryStep.engineReady
            toggle: () => tryStep.model.toggle()
        }
        WhatOlvarinDid {
            id: cleanup
            objectName: "whatOlvarinDid"
            width: parent.width
            visible: tryStep.step.hasResult
            onVisibleChanged: if (visible) cardEntrance.restart()
            practice: tryStep.step.chosen
            original: tryStep.step.original
            delivered: tryStep.step.result
        }
    }

    StepButtons {
        id: buttons
        objectName: "practiceButtons"
        Layout.fillWidth: true
        Layout.topMargin: 8
        back: () => tryStep.step.retreat()
        nextTitle: "Continue"
        nextEnabled: tryStep.step.canContinue
        secondaryTitle: tryStep.step.canContinue ? "" : "Skip for now"
        secondaryAction: tryStep.step.canContinue ? null : function() { tryStep.next() }
        next: () => tryStep.step.advance()
    }
}
