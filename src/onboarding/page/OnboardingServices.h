#pragma once

namespace olvarin {

class AccessibilityPermission;
class AudioInputs;
class ImprovementSharing;
class InterfaceSounds;
class Settings;
class SettingsPanes;
class SoundVoiceFactory;

namespace onboarding {
class PracticeHost;
class RandomSource;
} // namespace onboarding

// What the onboarding page works with beyond the clock; the views are
// handed it with their view services.
struct OnboardingServices {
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

} // namespace olvarin
