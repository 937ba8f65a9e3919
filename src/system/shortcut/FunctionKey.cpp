/*
 * Two small state machines follow the Fn key through a stream of keyboard events, fed one at a
 * time in the order they happen. One reports a press at once and then either its release or a
 * chord; the other stays silent until Fn comes up and then tells whether it was tapped alone.
 * Their whole state is in public members, so assigning a fresh object starts over.
 */
#include "FunctionKey.h"

#include "platform/hotkeys/KeyEvent.h"

namespace olvarin {

using platform::KeyEvent;
namespace keyFlags = platform::keyFlags;

namespace {

bool isClean(quint64 flags)
{
    return (flags & keyFlags::modifiers) == 0;
}

bool isFnChange(quint32 type, quint32 keyCode)
{
    return type == KeyEvent::flagsChanged && keyCode == platform::keyCodes::function;
}

} // namespace

std::optional<FunctionKeyPress::Event> FunctionKeyPress::handle(quint32 type, quint32 keyCode, quint64 flags)
{
    const bool clean = isClean(flags);
    if (isFnChange(type, keyCode)) {
        if (flags & keyFlags::function) {
            if (down)
                return std::nullopt;
            down = true;
            // Fn pressed with a modifier already held starts out chorded, so neither this press
            // nor its release is reported.
            chorded = !clean;
            return clean ? std::optional(Event::pressed) : std::nullopt;
        }
        const bool wasClean = down && !chorded;
        down = false;
        chorded = false;
        return wasClean && clean ? std::optional(Event::released) : std::nullopt;
    }
    // A modifier let go, leaving none held, is no chord.
    if (type == KeyEvent::flagsChanged && clean)
        return std::nullopt;
    if (type == KeyEvent::keyDown || type == KeyEvent::systemDefined || type == KeyEvent::flagsChanged) {
        if (down && !chorded) {
            chorded = true;
            return Event::chorded;
        }
    }
    return std::nullopt;
}

bool FunctionKeyGesture::handle(quint32 type, quint32 keyCode, quint64 flags)
{
    const bool clean = isClean(flags);
    if (type == KeyEvent::keyDown || type == KeyEvent::systemDefined) {
        if (down)
            chord = true;
        return false;
    }
    if (type != KeyEvent::flagsChanged)
        return false;
    if (keyCode != platform::keyCodes::function) {
        if (down && !clean)
            chord = true;
        return false;
    }
    if (flags & keyFlags::function) {
        if (!down) {
            down = true;
            chord = !clean;
        }
        return false;
    }
    // Worked out before the reset below, which readies the next tap.
    const bool tapped = down && !chord && clean;
    down = false;
    chord = false;
    return tapped;
}

} // namespace olvarin
