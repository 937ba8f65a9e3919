#include "WindowServices.h"

namespace olvarin::window {

namespace {
Clock* g_clock = nullptr;
Settings* g_settings = nullptr;
} // namespace

void WindowServices::install(Clock* clock, Settings* settings)
{
    g_clock = clock;
    g_settings = settings;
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

} // namespace olvarin::window
