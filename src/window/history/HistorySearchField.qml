import QtQuick
import Olvarin.Design
import Olvarin.Window

// The page's search field: a capsule with the search icon, the text and,
// while there is text, a clear button. It widens while focused or holding
// text, and a focused field shows an accent ring.
Item {
    id: field

    required property HistoryPage page
    readonly property bool wide: page.searchFocused || page.query !== ""

    implicitWidth: wide ? 280 : 220
    implicitHeight: 34

    Behavior on implicitWidth {
        NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
    }

    Connections {
        target: field.page
        function onFocusSearchField() { input.forceActiveFocus() }
        function onSearchFocusedChanged() {
            if (!field.page.searchFocused && input.activeFocus)
                input.focus = false
        }
        // The page may already be hidden, its field without active focus
        // but still holding the focus it would take back when shown.
        function onReleaseSearchField() { input.focus = false }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: field.page.searchFocused ? OlvarinTheme.accent : OlvarinTheme.field
        Accessible.ignored: true
        Behavior on color {
            ColorAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1.5
            radius: height / 2
            color: OlvarinTheme.field
        }
    }

    ControlIcon {
        id: searchIcon
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        icon: "search"
        size: 17
        weight: 1.5
        color: OlvarinTheme.secondary
    }

    TextInput {
        id: input
        objectName: "searchInput"
        anchors.left: searchIcon.right
        anchors.leftMargin: 8
        anchors.right: field.page.query !== "" ? clear.left : parent.right
        anchors.rightMargin: field.page.query !== "" ? 8 : 7
        anchors.verticalCenter: parent.verticalCenter
        // The field's whole height, so that Myanmar marks above the line
        // are not clipped.
        height: parent.height - 4
        verticalAlignment: TextInput.AlignVCenter
        text: field.page.query
        font.pixelSize: 13
        color: OlvarinTheme.ink
        selectionColor: OlvarinTheme.accentSoft
        selectedTextColor: OlvarinTheme.ink
        selectByMouse: true
        activeFocusOnTab: true
        clip: true
        Accessible.role: Accessible.EditableText
        Accessible.name: qsTr("Search transcripts")
        onTextEdited: field.page.query = text
        onActiveFocusChanged: field.page.searchFocused = activeFocus

        Text {
            anchors.fill: parent
            visible: input.text === ""
            text: qsTr("Search")
            textFormat: Text.PlainText
            font: input.font
            color: OlvarinTheme.tertiary
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
    }

    IconButton {
        id: clear
        objectName: "clearSearchButton"
        anchors.right: parent.right
        anchors.rightMargin: 7
        anchors.verticalCenter: parent.verticalCenter
        size: 22
        iconName: "close"
        iconSize: 13
        iconWeight: 2
        label: "Clear search"
        // Comes and goes with a fade and a scale from almost nothing.
        enabled: field.page.query !== ""
        visible: opacity > 0
        opacity: enabled ? 1 : 0
        scale: enabled ? 1 : 0.00001
        onClicked: field.page.clearSearch()
        Behavior on opacity {
            NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing }
        }
        Behavior on scale {
            NumberAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing }
        }
    }
}
