import QtQuick
import Olvarin.Design

// The blinking text caret: on and off every 0.53 s from when it is shown;
// steady under Reduce Motion.
Rectangle {
    id: caret

    property bool on: true

    width: 1.5
    height: 16
    color: OlvarinTheme.accent
    opacity: on ? 1 : 0
    Accessible.ignored: true

    onVisibleChanged: on = true

    Timer {
        interval: 530
        repeat: true
        running: caret.visible && !Motion.reduceMotion
        onTriggered: caret.on = !caret.on
    }
}
