import QtQuick
import Olvarin.Design

// An interface icon inside a control: the named drawing of the icon set at
// the given size and stroke weight. Hidden from accessibility; the control
// carries the label.
AppIcon {
    color: OlvarinTheme.ink
    Accessible.ignored: true
}
