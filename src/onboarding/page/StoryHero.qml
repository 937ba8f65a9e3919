import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The figure above the microphone and key steps: the live level as five
// accent bars ("meter"), a green check once speech was heard ("heard"), or
// the dark dictation pill following the key test ("pill"). Hidden from
// accessibility.
Item {
    id: hero

    // "meter", "heard" or "pill".
    property string mode: "meter"
    // The key test's state, shown in the pill mode.
    property int keyTest: OnboardingFlow.KeyTest.waiting
    property real level: 0

    readonly property var shape: [0.27, 0.62, 1.0, 0.76, 0.38]
    readonly property bool pill: mode === "pill"
    readonly property bool listeningPill: pill && (keyTest === OnboardingFlow.KeyTest.listening
                                                   || keyTest === OnboardingFlow.KeyTest.spoke)
    readonly property bool passed: (pill && keyTest === OnboardingFlow.KeyTest.passed) || mode === "heard"
    readonly property bool moving: listeningPill || mode === "meter"
    readonly property real barWidth: pill ? 5 : 15
    readonly property real rowHeight: pill ? 30 : 110
    property real time: 0

    implicitWidth: 236
    implicitHeight: 150
    Accessible.ignored: true

    FrameAnimation {
        running: hero.moving && !Motion.reduceMotion && hero.visible
        onTriggered: hero.time += frameTime
    }

    function barHeight(i) {
        const base = shape[i]
        let value
        if (mode === "heard")
            value = base
        else if (moving) {
            const wobble = Motion.reduceMotion ? 1 : 0.75 + 0.25 * Math.sin(2 * 1.3 * i + 9 * time)
            value = Math.max(base * (level * 0.82 * wobble + 0.18), 0.12)
        } else
            value = base * 0.55
        return Math.max(value * rowHeight, barWidth)
    }

    Rectangle {
        id: body
        anchors.centerIn: parent
        width: hero.pill ? 236 : 60
        height: hero.pill ? 72 : 60
        radius: height / 2
        color: Qt.rgba(0.043, 0.043, 0.043, 1)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
        opacity: hero.pill ? 1 : 0
        Behavior on width { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
        Behavior on height { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
        Behavior on opacity { NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing } }
    }
    SoftShadow {
        anchors.fill: body
        anchors.margins: -spread
        anchors.topMargin: -spread + 8
        anchors.bottomMargin: -spread - 8
        z: -1
        visible: hero.pill
        radius: body.radius
        blur: 18
        color: Qt.rgba(0, 0, 0, 0.18)
    }

    Row {
        anchors.centerIn: parent
        Item {
            objectName: "heroDot"
            visible: hero.pill
            width: hero.listeningPill ? 23 : 0
            height: 9
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                width: 9
                height: 9
                radius: 4.5
                anchors.verticalCenter: parent.verticalCenter
                color: OlvarinTheme.recording
                opacity: hero.listeningPill ? 1 : 0
            }
        }
        Item {
            width: bars.implicitWidth
            height: hero.rowHeight
            anchors.verticalCenter: parent.verticalCenter
            Row {
                id: bars
                objectName: "heroBars"
                anchors.centerIn: parent
                spacing: 0.75 * hero.barWidth
                opacity: hero.passed ? 0 : 1
                Repeater {
                    model: 5
                    Rectangle {
                        required property int index
                        objectName: "heroBar" + index
                        anchors.verticalCenter: parent.verticalCenter
                        width: hero.barWidth
                        height: hero.barHeight(index)
                        radius: width / 2
                        color: hero.pill ? "white" : OlvarinTheme.accent
                    }
                }
            }
            Loader {
                anchors.centerIn: parent
                active: hero.passed
                sourceComponent: DrawnCheck {
                    objectName: "heroCheck"
                    size: hero.pill ? 26 : 44
                    color: hero.pill ? "white" : OlvarinTheme.positive
                }
            }
        }
    }
}
