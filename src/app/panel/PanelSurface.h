#pragma once

#include "PanelGeometry.h"

namespace olvarin::panel {

// The on-screen window of the dictation panel.
class PanelSurface {
public:
    virtual ~PanelSurface() = default;
    virtual bool isVisible() const = 0;
    virtual void moveTo(QPoint topLeft) = 0;
    // Shows the window above the others without activating it or giving it
    // the keyboard focus.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // Gives back what drawing the hidden window holds (its scene and
    // graphics context); the window makes them again when it next shows.
    virtual void releaseGraphics() = 0;
};

} // namespace olvarin::panel
