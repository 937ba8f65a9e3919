import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.PageShared

// The card Home shows while the history is empty: the two permissions and
// how to speak anywhere.
Item {
    id: rows
    objectName: "homeFirstRun"

    property string shortcutLabel
    property bool microphone: false
    property bool accessibility: false

    signal allowMicrophone()
    signal allowAccessibility()

    implicitHeight: list.implicitHeight

    CardSurface {
        anchors.fill: parent
        radius: 18
    }

    ColumnLayout {
        id: list
        width: parent.width
        spacing: 0

        SettingRow {
            objectName: "microphoneRow"
            icon: "mic"
            title: "Microphone"
            caption: "Needed to hear you"
            PermissionControl {
                granted: rows.microphone
                action: () => rows.allowMicrophone()
            }
        }
        RowDivider { inset: 68; Layout.fillWidth: true }
        SettingRow {
            objectName: "accessibilityRow"
            icon: "accessibility"
            title: "Accessibility"
            caption: "Lets Olvarin type into other apps"
            PermissionControl {
                granted: rows.accessibility
                action: () => rows.allowAccessibility()
            }
        }
        RowDivider { inset: 68; Layout.fillWidth: true }
        SettingRow {
            objectName: "speakAnywhereRow"
            icon: "wave"
            title: "Speak anywhere"
            caption: "Press the key, talk, press it again"
            KeyCap { label: rows.shortcutLabel }
        }
    }
}
