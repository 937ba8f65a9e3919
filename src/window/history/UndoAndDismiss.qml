import QtQuick
import Olvarin.Design

// The Undo button and the dismiss cross of a notice.
Row {
    id: pair

    property string dismissLabel: "Dismiss"
    signal undo()
    signal dismiss()

    spacing: 6

    PillButton {
        objectName: "undoButton"
        anchors.verticalCenter: parent.verticalCenter
        title: "Undo"
        iconName: "undo"
        iconSize: 14
        kind: PillButton.Soft
        size: PillButton.Small
        onClicked: pair.undo()
    }
    IconButton {
        objectName: "dismissButton"
        anchors.verticalCenter: parent.verticalCenter
        size: 28
        iconName: "close"
        iconSize: 14
        iconWeight: 1.8
        label: pair.dismissLabel
        onClicked: pair.dismiss()
    }
}
