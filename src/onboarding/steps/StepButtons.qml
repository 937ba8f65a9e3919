import QtQuick
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Onboarding

// The navigation row at the foot of an onboarding step: back, an optional
// secondary action and next. A missing action leaves its button out; a lone
// next button stays centred, otherwise the buttons go to the two ends.
RowLayout {
    id: buttons

    property var back: null
    property string nextTitle
    property bool nextEnabled: true
    property string secondaryTitle
    property var secondaryAction: null
    property var next: null

    readonly property bool hasBack: typeof back === "function"
    readonly property bool hasSecondary: typeof secondaryAction === "function" && secondaryTitle !== ""
    readonly property bool hasNext: typeof next === "function"

    spacing: 8

    function pressDefault() {
        if (hasNext && nextEnabled)
            next()
    }

    component ArrowButton: PillButton {
        id: arrowButton
        property color inkOverride: inkColor
        contentItem: Item {
            implicitWidth: arrowRow.implicitWidth
            implicitHeight: arrowRow.implicitHeight
            Row {
                id: arrowRow
                anchors.centerIn: parent
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: arrowButton.text
                    textFormat: Text.PlainText
                    color: arrowButton.inkOverride
                    font: arrowButton.font
                }
                ControlIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "arrowRight"
                    size: 15
                    weight: 1.8
                    color: arrowButton.inkOverride
                }
            }
        }
    }

    PillButton {
        objectName: "stepBack"
        visible: buttons.hasBack
        kind: PillButton.Ghost
        title: "Back"
        iconName: "chevronLeft"
        onClicked: buttons.back()
    }
    Item {
        Layout.fillWidth: true
        visible: buttons.hasBack || buttons.hasSecondary
    }
    ArrowButton {
        objectName: "stepSecondary"
        visible: buttons.hasSecondary
        kind: PillButton.Ghost
        inkOverride: OlvarinTheme.secondary
        title: buttons.secondaryTitle
        onClicked: buttons.secondaryAction()
    }
    ArrowButton {
        objectName: "stepNext"
        visible: buttons.hasNext
        enabled: buttons.nextEnabled
        kind: PillButton.Primary
        title: buttons.nextTitle
        onClicked: buttons.next()
    }
}
