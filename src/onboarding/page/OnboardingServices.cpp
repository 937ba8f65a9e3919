/*
 * Keeps what the onboarding page depends on in file-level state: a copied set of parts, and a
 * clock and application lookup that fall back to defaults built here while none is set. Objects
 * behind the installed pointers must outlive their use.
 */
#include "OnboardingServices.h"

#include "core/Clock.h"
#include "platform/applications/InstalledApplications.h"

namespace olvarin {

namespace {
OnboardingServices::Parts g_parts;

class NoApplications final : public InstalledApplications {
public:
    std::optional<InstalledApplication> find(const QString&) const override { return std::nullopt; }
};

Clock* g_clock = nullptr;
const InstalledApplications* g_applications = nullptr;
} // namespace

void OnboardingServices::install(const Parts& parts)
{
    g_parts = parts;
}

bool OnboardingServices::installed()
{
    // Only the parts tested here are guaranteed after true; a part absent from this list may still
    // be null.
    return g_parts.settings && g_parts.interfaceSounds && g_parts.voices && g_parts.settingsPanes &&
           g_parts.audioInputs && g_parts.random && g_parts.practice;
}

const OnboardingServices::Parts& OnboardingServices::parts()
{
    return g_parts;
}

void OnboardingServices::setClock(Clock* clock)
{
    g_clock = clock;
}

Clock& OnboardingServices::clock()
{
    static SystemClock system;
    // Setting a null clock brings the system clock back.
    return g_clock ? *g_clock : system;
}

void OnboardingServices::setApplications(const InstalledApplications* applications)
{
    g_applications = applications;
}

const InstalledApplications& OnboardingServices::applications()
{
    static const NoApplications none;
    return g_applications ? *g_applications : none;
}

} // namespace olvarin
