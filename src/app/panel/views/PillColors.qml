pragma Singleton
import QtQuick

// The pill's fixed colours: it is always drawn dark, whatever the desktop's
// scheme.
QtObject {
    readonly property color rail: Qt.rgba(0.045, 0.045, 0.05, 1)
    readonly property color railInk: "#ffffff"
    readonly property color railSecondary: Qt.rgba(0.7, 0.7, 0.7, 1)
    readonly property color railLine: Qt.rgba(0.2, 0.2, 0.2, 1)
    readonly property color positive: "#30d158"
    readonly property color recording: "#ff5a52"
}
