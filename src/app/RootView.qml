import QtQuick
import Olvarin.Design
import Olvarin.Session
import Olvarin.Window

// Shows the first-run onboarding or the main content, and fades from one
// to the other once the onboarding is finished.
Item {
    id: root
    objectName: "rootView"

    required property Dictation model
    required property Services services
    required property QtObject gate

    // The first decision is not animated.
    property bool animated: false

    Component.onCompleted: {
        gate.decide()
        animated = true
    }

    // Loaded only when it shows: most starts never need the onboarding's
    // views, and loading their types would hold the window back.
    FadingLoader {
        shown: root.gate.showing
        onActiveChanged: {
            if (active && !item)
                setSource("qrc:/qt/qml/Olvarin/Onboarding/page/OnboardingView.qml", {
                    model: root.model,
                    shortcut: root.services.shortcut,
                    engine: root.services.engine,
                    finish: () => root.gate.finish()
                })
        }
    }

    FadingLoader {
        shown: !root.gate.showing
        sourceComponent: ContentView {
            model: root.model
            services: root.services
        }
    }

    // Keeps its view while it fades out, and makes it only when shown.
    component FadingLoader: Loader {
        required property bool shown

        anchors.fill: parent
        // The shown view takes the keys (Return on an onboarding step).
        focus: shown
        active: shown || opacity > 0
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: root.animated
            NumberAnimation {
                duration: SystemPrefs.reduceMotion ? 120 : 360
                easing.type: Easing.OutCubic
            }
        }
    }
}
