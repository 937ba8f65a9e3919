/*
 * Serves one clock and one application list to the whole process: an installed pointer wins,
 * otherwise a static built on first use. Installed objects are only pointed to and must outlive
 * their use; null restores the fallback.
 */
#include "OnboardingServices.h"

#include "core/Clock.h"
#include "platform/applications/InstalledApplications.h"

namespace olvarin {

namespace {
Clock* g_clock = nullptr;
const InstalledApplications* g_applications = nullptr;
} // namespace

void OnboardingServices::setClock(Clock* clock)
{
    g_clock = clock;
}

Clock& OnboardingServices::clock()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void OnboardingServices::setApplications(const InstalledApplications* applications)
{
    g_applications = applications;
}

const InstalledApplications& OnboardingServices::applications()
{
    static const XdgInstalledApplications desktop;
    return g_applications ? *g_applications : desktop;
}

} // namespace olvarin
