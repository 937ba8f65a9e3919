/*
 * Keeps three borrowed pointers in globals; each install() replaces all of them, so leaving out
 * the clipboard resets it to null, and the objects must outlive their use.
 */
#include "WindowServices.h"

namespace olvarin::window {

namespace {
Clock* g_clock = nullptr;
Settings* g_settings = nullptr;
Clipboard* g_clipboard = nullptr;
} // namespace

void WindowServices::install(Clock* clock, Settings* settings, Clipboard* clipboard)
{
    g_clock = clock;
    g_settings = settings;
    g_clipboard = clipboard;
}

Clock& WindowServices::clock()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

Settings* WindowServices::settings()
{
    return g_settings;
}

Clipboard* WindowServices::clipboard()
{
    return g_clipboard;
}

} // namespace olvarin::window
