#pragma once

#include "design/theme/HandedServices.h"

namespace olvarin {

class Clipboard;
class InstalledApplications;
class Settings;
struct OnboardingServices;
class VoiceTestDesk;

namespace pages {
class InterfaceFormats;
class Permissions;
struct SettingsEnvironment;
} // namespace pages

// The services the pages' views of one QML engine work with, handed to the
// engine by whoever makes it (the application for its window, a test for the
// views it loads) before the engine loads a view, beside the clock and the
// desktop settings every view reads (design::DesignServices). A view object
// reads them from the engine that made it, from its classBegin() on; a
// service a view needs and was not handed stops the program with the
// service's name, so a test that forgets one fails at once instead of
// reaching for the real desktop.
struct ViewServices {
    Settings* settings = nullptr;
    // What the copy buttons copy to.
    Clipboard* clipboard = nullptr;
    // Dates, times and numbers in the interface language (QML: Formats).
    pages::InterfaceFormats* formats = nullptr;
    // The microphone and accessibility permissions (QML: Permissions).
    pages::Permissions* permissions = nullptr;
    // The desktop entries the onboarding shows the icons of.
    const InstalledApplications* applications = nullptr;
    // What the onboarding page works with.
    const OnboardingServices* onboarding = nullptr;
    // What the Voice tests page's views copy, show and record through.
    VoiceTestDesk* voiceTests = nullptr;
    // What the Settings page works with.
    const pages::SettingsEnvironment* settingsPage = nullptr;

    // Replaces what the engine was handed before.
    static void handTo(QQmlEngine& engine, const ViewServices& services);
    // The services of the engine that made the view object.
    static const ViewServices& of(const QObject* viewObject);
    static const ViewServices& of(QQmlEngine* engine);
};

} // namespace olvarin
