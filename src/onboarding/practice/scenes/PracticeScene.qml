import QtQuick
import Olvarin.Design
import Olvarin.Onboarding

// The mock application of the practice step for the kind, in a rounded
// frame of fixed height with a hairline border and a soft shadow. What the
// scene animates moves with the spring of the change that caused it: the
// appear spring for the result, the quicker hover spring for the phase
// (both a short ease-out under Reduce Motion).
Item {
    id: frame

    // A Practice raw value: "message", "work", "email" or "list".
    property string practice: "message"
    property string result
    property bool hasResult: false
    property int phase
    // The timing of the latest change.
    readonly property var motion: phaseChangedLast ? Motion.hover : Motion.appear
    property bool phaseChangedLast: false
    onResultChanged: phaseChangedLast = false
    onHasResultChanged: phaseChangedLast = false
    onPhaseChanged: phaseChangedLast = true

    implicitHeight: 290

    Accessible.role: Accessible.Grouping
    Accessible.name: practice

    ScenePalette { id: colors }

    Rectangle {
        // The shadow: black at 0.08, 14 soft, 6 down.
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.bottomMargin: -6
        radius: 12
        color: "transparent"
        border.width: 0
        Repeater {
            model: 7
            Rectangle {
                required property int index
                anchors.fill: parent
                anchors.margins: -2 * index
                radius: 12 + 2 * index
                color: Qt.rgba(0, 0, 0, 0.08 / 7 * (1 - index / 7))
            }
        }
    }

    Rectangle {
        id: window
        objectName: "sceneWindow"
        anchors.fill: parent
        radius: 12
        // A clip is a box; the content is cut to the rounded corners by a
        // shader. The software renderer draws no shaders: there the box clip
        // is all there is.
        clip: !rounded
        readonly property bool rounded: GraphicsInfo.api !== GraphicsInfo.Software
                                        && GraphicsInfo.api !== GraphicsInfo.Unknown
        layer.enabled: rounded
        layer.effect: ShaderEffect {
            property size itemSize: Qt.size(window.width, window.height)
            property real radius: window.radius
            fragmentShader: "qrc:/scenes/shaders/roundedClip.frag.qsb"
        }
        color: frame.practice === "email" ? colors.mail : frame.practice === "list" ? colors.note : "transparent"

        Loader {
            objectName: "sceneLoader"
            anchors.fill: parent
            sourceComponent: {
                switch (frame.practice) {
                case "work": return workScene
                case "email": return mailScene
                case "list": return noteScene
                default: return chatScene
                }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: OlvarinTheme.line
    }

    Component {
        id: chatScene
        ChatScene { result: frame.result; hasResult: frame.hasResult; motion: frame.motion }
    }
    Component {
        id: workScene
        WorkChatScene { result: frame.result; hasResult: frame.hasResult; motion: frame.motion }
    }
    Component {
        id: mailScene
        MailScene { result: frame.result; hasResult: frame.hasResult; motion: frame.motion }
    }
    Component {
        id: noteScene
        NoteScene { result: frame.result; hasResult: frame.hasResult; motion: frame.motion }
    }
}
