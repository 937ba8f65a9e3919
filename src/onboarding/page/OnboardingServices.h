#pragma once

namespace olvarin {

class AccessibilityPermission;
class AudioInputs;
class Clock;
class ImprovementSharing;
class InstalledApplications;
class InterfaceSounds;
class Settings;
class SettingsPanes;
class SoundVoiceFactory;

namespace onboarding {
class PracticeHost;
class RandomSource;
} // namespace onboarding

// The process-wide services the onboarding's views read, installed by the
// composition root (or a test) before QML is loaded. Without them the system
// clock is used and no application counts as installed; the onboarding
// page itself needs the settings, the sound output, the settings panes, the
// audio inputs and the practice host.
class OnboardingServices {
public:
    struct Parts {
        Settings* settings = nullptr;
        const InterfaceSounds* interfaceSounds = nullptr;
        SoundVoiceFactory* voices = nullptr;
        SettingsPanes* settingsPanes = nullptr;
        // What the microphone meter listens to.
        AudioInputs* audioInputs = nullptr;
        // Turns desktop accessibility on; without it the settings open.
        AccessibilityPermission* accessibility = nullptr;
        onboarding::RandomSource* random = nullptr;
        // None when the application runs without the sharing service.
        ImprovementSharing* sharing = nullptr;
        // The session as the practice step sees it.
        onboarding::PracticeHost* practice = nullptr;
    };

    static void install(const Parts& parts);
    // Whether install() was given the parts the page needs.
    static bool installed();
    static const Parts& parts();

    static void setClock(Clock* clock);
    static Clock& clock();
    static void setApplications(const InstalledApplications* applications);
    static const InstalledApplications& applications();
};

} // namespace olvarin
