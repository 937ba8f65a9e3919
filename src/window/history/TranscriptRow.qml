import QtQuick
import QtQuick.Layouts
import Olvarin.Design

// One row of the feed in three columns: the time, the content and the
// actions, which show only while the pointer is over the row, the row is
// pinned or the keyboard is on one of them. The caller draws the background
// (the arrival colour winning over the hover colour) from `arrived` and
// `hovered`, and fills the columns through `time`, `content` and `actions`.
Item {
    id: row

    property bool arrived: false
    property bool pinned: false
    property Item time: null
    property Item content: null
    property Item actions: null
    readonly property bool hovered: hover.hovered

    implicitHeight: layout.implicitHeight + 26

    onTimeChanged: if (time) time.parent = timeSlot
    onContentChanged: {
        if (!content)
            return
        content.parent = contentSlot
        content.width = Qt.binding(() => contentSlot.width)
    }
    onActionsChanged: if (actions) actions.parent = actionsSlot

    HoverHandler {
        id: hover
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 12
        anchors.topMargin: 13
        anchors.bottomMargin: 13
        spacing: 12

        Item {
            id: timeSlot
            Layout.alignment: Qt.AlignTop
            implicitWidth: row.time ? row.time.implicitWidth : 0
            implicitHeight: row.time ? row.time.implicitHeight : 0
        }
        Item {
            id: contentSlot
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            implicitHeight: row.content ? row.content.implicitHeight : 0
        }
        // A focus scope, so that it knows when the keyboard is on one of the
        // actions: they show then too, never taking the focus unseen.
        FocusScope {
            id: actionsSlot
            objectName: "rowActions"
            Layout.alignment: Qt.AlignTop
            implicitWidth: row.actions ? row.actions.implicitWidth : 0
            implicitHeight: row.actions ? row.actions.implicitHeight : 0
            opacity: row.hovered || row.pinned || activeFocus ? 1 : 0
            Behavior on opacity {
                NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing }
            }
        }
    }
}
