#pragma once

#include "core/Clock.h"
#include "core/Settings.h"

namespace olvarin::window {

// The clock and settings the window's own objects use, installed by the
// composition root (or a test) before the window is loaded.
class WindowServices {
public:
    static void install(Clock* clock, Settings* settings);
    // The installed clock, or the system clock when none is.
    static Clock& clock();
    // nullptr when none is installed.
    static Settings* settings();
};

} // namespace olvarin::window
