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

    // The practice ends once, when the step is left or else when the view
    // goes; a view fading out no longer answers the practice.
    property bool ended: false
    function leave() {
        if (ended)
            return
        ended = true
        step.disappeared()
    }
    Component.onCompleted: step.appeared()
    Component.onDestruction: leave()

    Connections {
        target: tryStep.step
        enabled: !tryStep.ended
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

    // A change of kind swaps the whole scene: the old one leaves upwards
    // into a blur and the new one rises out of it (only fading under
    // Reduce Motion), with the spring the kinds switch with.
    BlurReplace {
        id: sceneSwap
        objectName: "sceneSwap"
        Layout.fillWidth: true
        Layout.preferredHeight: 290
        key: tryStep.step.chosen
        timing: Motion.hover
        delegate: PracticeScene {
            objectName: "practiceScene"
            required property var key
            height: 290
            practice: key
            result: tryStep.step.result
            hasResult: tryStep.step.hasResult
            phase: tryStep.model.phase
        }
    }

    // The script card, which the clean-up card replaces once there is a
    // result, in the same way as the scene.
    BlurReplace {
        id: card
        objectName: "cardSwap"
        Layout.fillWidth: true
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        key: tryStep.step.hasResult
        delegate: Loader {
            required property var key
            sourceComponent: key ? cleanupCard : scriptCard
        }
    }
    Component {
        id: scriptCard
        TryScript {
            objectName: "tryScript"
            practice: tryStep.step.chosen
            key: tryStep.shortcutLabel
            phase: tryStep.model.phase
            ready: tryStep.engineReady
            toggle: () => tryStep.model.toggle()
        }
    }
    Component {
        id: cleanupCard
        WhatOlvarinDid {
            objectName: "whatOlvarinDid"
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
