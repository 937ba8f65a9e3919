#pragma once

#include "core/Clock.h"
#include "core/Settings.h"
#include "platform/clipboard/Clipboard.h"

namespace olvarin::window {

// The clock, settings and clipboard the window's own objects use, installed
// by the composition root (or a test) before the window is loaded.
class WindowServices {
public:
    static void install(Clock* clock, Settings* settings, Clipboard* clipboard = nullptr);
    // The installed clock, or the system clock when none is.
    static Clock& clock();
    // nullptr when none is installed.
    static Settings* settings();
    // nullptr when none is installed.
    static Clipboard* clipboard();
};

} // namespace olvarin::window
