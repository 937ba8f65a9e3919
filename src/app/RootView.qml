import QtQuick
import Olvarin.Design
import Olvarin.Onboarding
import Olvarin.Window

// Shows the first-run onboarding or the main content, and fades from one
// to the other once the onboarding is finished.
Item {
    id: root
    objectName: "rootView"

    required property QtObject model
    required property QtObject gate

    // The first decision is not animated.
    property bool animated: false

    Component.onCompleted: {
        gate.decide()
        animated = true
    }

    Loader {
        id: onboarding
        anchors.fill: parent
        active: root.gate.showing || opacity > 0
        opacity: root.gate.showing ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: root.animated
            NumberAnimation {
                duration: SystemPrefs.reduceMotion ? 120 : 360
                easing.type: Easing.OutCubic
            }
        }
        sourceComponent: OnboardingView {
            model: root.model
            finish: () => root.gate.finish()
        }
    }

    Loader {
        id: content
        anchors.fill: parent
        active: !root.gate.showing || opacity > 0
        opacity: root.gate.showing ? 0 : 1
        visible: opacity > 0
        Behavior on opacity {
            enabled: root.animated
            NumberAnimation {
                duration: SystemPrefs.reduceMotion ? 120 : 360
                easing.type: Easing.OutCubic
            }
        }
        sourceComponent: ContentView {
            model: root.model
        }
    }
}
