#pragma once

#include <QObject>
#include <QtGlobal>
#include <optional>

namespace olvarin {

// What the Fn key did while Fn alone is the shortcut.
class FunctionKeyPress {
    Q_GADGET
public:
    enum class Event { pressed, released, chorded };
    Q_ENUM(Event)

    bool down = false;
    // Another key or modifier took part while Fn was held.
    bool chorded = false;

    // Feeds one keyboard event (type, key code, modifier flags); reports a
    // clean press, its clean release, or the first sign of a chord.
    std::optional<Event> handle(quint32 type, quint32 keyCode, quint64 flags);
};

// Detects a tap of Fn alone (down and up with nothing else), for capturing
// a new shortcut.
struct FunctionKeyGesture {
    bool down = false;
    bool chord = false;

    // True when this event ends a tap of Fn alone.
    bool handle(quint32 type, quint32 keyCode, quint64 flags);
};

// The state the system-wide Fn filter keeps.
struct FunctionKeyFilter {
    FunctionKeyGesture gesture;
    FunctionKeyPress press;
};

} // namespace olvarin
