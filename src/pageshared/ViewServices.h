#pragma once

class QObject;
class QQmlEngine;

namespace olvarin {

class Clipboard;
class Clock;
class InstalledApplications;
class Settings;
struct OnboardingServices;
class VoiceTestDesk;

namespace pages {
class InterfaceFormats;
class Permissions;
struct SettingsEnvironment;
} // namespace pages

// The services the views of one QML engine work with, handed to the engine
// by whoever makes it (the application for its window, a test for the views
// it loads) before the engine loads a view. A view object reads them from the
// engine that made it, from its classBegin() on; a service a view needs and
// was not handed stops the program with the service's name, so a test that
// forgets one fails at once instead of reaching for the real desktop.
struct ViewServices {
    // What the views' timers, flashes and animations run on.
    Clock* clock = nullptr;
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

[[noreturn]] void missingViewService(const char* name);

// The service, which a view cannot work without: stops the program naming it
// when it was not handed down.
template <typename Service> Service& requiredService(Service* service, const char* name)
{
    if (!service)
        missingViewService(name);
    return *service;
}

} // namespace olvarin
