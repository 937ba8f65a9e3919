#pragma once

namespace olvarin {

class Clock;
class InstalledApplications;

// The process-wide services the onboarding's views read. The composition
// root may install its own before loading QML; tests install fakes. Without
// them the system clock and the desktop entries of this session are used.
class OnboardingServices {
public:
    static void setClock(Clock* clock);
    static Clock& clock();
    static void setApplications(const InstalledApplications* applications);
    static const InstalledApplications& applications();
};

} // namespace olvarin
