import QtQuick
import Olvarin.Design

// The colour roles of the mock applications: each has a light and a dark
// value, the dark one whenever the theme is dark (high contrast included).
QtObject {
    readonly property bool dark: OlvarinTheme.dark

    readonly property color chatBar: dark ? "#242526" : "#FFFFFF"
    readonly property color chatWall: dark ? "#18191A" : "#FFFFFF"
    readonly property color chatTheirs: dark ? "#303030" : "#F0F0F0"
    readonly property color chatField: dark ? "#3A3B3C" : "#F0F2F5"
    readonly property color chatInk: dark ? "#E4E6EB" : "#050505"
    readonly property color messenger: "#0A7CFF"
    readonly property color teams: dark ? "#7F85F5" : "#5B5FC7"
    readonly property color rail: dark ? "#1F1F1F" : "#EBEBEB"
    readonly property color channel: dark ? "#292929" : "#F5F5F5"
    readonly property color postCard: dark ? "#333333" : "#FFFFFF"
    readonly property color field: dark ? "#1F1F1F" : "#FFFFFF"
    readonly property color mail: dark ? "#1F1F1F" : "#FFFFFF"
    readonly property color mailBar: dark ? "#2D2F31" : "#F2F6FC"
    readonly property color chip: dark ? "#37393B" : "#E9EEF6"
    readonly property color note: dark ? "#1E1E1E" : "#FFFFFF"
    readonly property color noteBar: dark ? "#2A2A2A" : "#F6F6F6"
}
