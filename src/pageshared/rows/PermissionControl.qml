import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design

// The trailing control of a permission row: "Allow" while the permission is
// missing, otherwise a check with "On" and a button that opens the desktop's
// settings. Both buttons call `action`.
RowLayout {
    id: control
    objectName: "permissionControl"

    property bool granted: false
    property var action: () => {}

    spacing: 8

    PillButton {
        objectName: "permissionAllow"
        visible: !control.granted
        title: "Allow"
        iconName: "external"
        iconSize: 14
        kind: PillButton.Primary
        size: PillButton.Small
        fill: false
        onClicked: control.action()
    }

    RowLayout {
        objectName: "permissionOn"
        visible: control.granted
        spacing: 5

        ControlIcon {
            icon: "checkCircle"
            size: 17
            weight: 1.7
            color: OlvarinTheme.positive
        }
        Text {
            text: qsTr("On")
            textFormat: Text.PlainText
            color: OlvarinTheme.secondary
            font.pointSize: 12.5 * 0.75
            font.weight: Font.Medium
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    IconButton {
        objectName: "permissionOpenSettings"
        visible: control.granted
        size: 32
        iconName: "external"
        iconSize: 17
        iconWeight: 1.5
        label: "Open system settings"
        tip: text
        onClicked: control.action()
    }
}
