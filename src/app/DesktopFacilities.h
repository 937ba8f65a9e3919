#pragma once

#include "core/BlockingWork.h"
#include "core/Clock.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "platform/accessibility/DesktopAccessibilityPermission.h"
#include "platform/appicon/RunningAppIcon.h"
#include "platform/applications/InstalledApplications.h"
#include "platform/audio/ClipPlayer.h"
#include "platform/audio/SoundVoice.h"
#include "platform/audio/TakePlayer.h"
#include "platform/autostart/XdgAutostart.h"
#include "platform/clipboard/QtClipboard.h"
#include "platform/compositing/X11Compositing.h"
#include "platform/desktopsettings/InterfaceSounds.h"
#include "platform/desktopsettings/SettingsPanes.h"
#include "platform/hotkeys/X11FnKeySource.h"
#include "platform/hotkeys/X11HotKeyService.h"
#include "platform/paste/XTestPasteKeys.h"
#include "platform/processes/LinuxProcessProbe.h"
#include "platform/recording/PulseAudioInputs.h"
#include "platform/recording/PulseAudioRecorder.h"
#include "platform/spelling/HunspellEnglishWords.h"
#include "platform/systemprefs/PortalSystemPrefs.h"
#include "platform/windows/X11ActiveWindow.h"
#include "platform/workspaces/X11WorkspaceSwitches.h"
#include "session/DeliveryAdapter.h"
#include "session/Dictation.h"
#include "session/sounds/PillSound.h"
#include "system/delivery/DeliveryPlatform.h"
#include "system/fnaction/FnHelperQueue.h"
#include "system/fnaction/SystemFnAction.h"

#include <QStandardPaths>

namespace olvarin {

class Settings;

// The one place that makes the real desktop facilities of the running
// application: made once on the main thread after the application object and
// kept for the life of the process. Everything else takes them by interface.
class DesktopFacilities {
public:
    explicit DesktopFacilities(Settings& settings);

    Clock& clock() { return m_clock; }
    SystemPrefs& systemPrefs() { return m_systemPrefs; }
    platform::ProcessProbe& processes() { return m_processes; }
    platform::HotKeyService& hotKeys() { return m_hotKeys; }
    platform::FnKeySource& fnKeys() { return m_fnKeys; }
    FnActionClient& systemFn() { return m_systemFn; }
    FnHelperQueue& fnHelperQueue() { return m_fnHelperQueue; }
    const EnglishWords& englishWords() const { return m_englishWords; }
    platform::WorkspaceSwitches& workspaces() { return m_workspaces; }
    Autostart& autostart() { return m_autostart; }
    RunningAppIcon& appIcon() { return m_appIcon; }
    Clipboard& clipboard() { return m_clipboard; }
    // The desktop entries of this session.
    const InstalledApplications& installedApplications() const { return m_applications; }
    // Desktop accessibility, which other applications' fields need.
    AccessibilityPermission& accessibilityPermission() { return m_permission; }
    // What text delivery works with.
    DeliveryPlatform deliveryPlatform();
    platform::Compositing& compositing() { return m_compositing; }
    AudioInputs& audioInputs() { return m_audioInputs; }
    // What the onboarding plays its sound and opens the settings through.
    const InterfaceSounds& interfaceSounds() const { return m_interfaceSounds; }
    SoundVoiceFactory& soundVoices() { return m_voices; }
    SettingsPanes& settingsPanes() { return m_settingsPanes; }
    TakePlayerFactory& takePlayers() { return m_takePlayers; }
    PillSound& sound() { return m_sound; }

    // What the session controller works through; makePanel makes its panel.
    DictationPlatform dictationPlatform(std::function<std::unique_ptr<SessionPanel>(Dictation&)> makePanel);

private:
    SystemClock m_clock;
    PortalSystemPrefs m_systemPrefs;
    platform::X11WorkspaceSwitches m_workspaces;
    platform::X11Compositing m_compositing;
    platform::LinuxProcessProbe m_processes;
    platform::X11HotKeyService m_hotKeys;
    platform::X11FnKeySource m_fnKeys;
    SystemFnAction m_systemFn;
    // Declared after the helper's client: its thread may still be using it.
    ThreadedFnHelperQueue m_fnHelperQueue;
    HunspellEnglishWords m_englishWords;
    PulseAudioConnection m_audioInput;
    PulseAudioRecorderFactory m_recorders{m_audioInput};
    PulseMicrophoneAccess m_microphone{m_audioInput};
    DesktopAccessibilityPermission m_permission{
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
    AtspiAccessibility m_accessibility{m_permission};
    X11ActiveWindow m_activeWindow;
    XTestPasteKeys m_keys;
    QtClipboard m_clipboard;
    XdgInstalledApplications m_applications;
    ThreadPoolWork m_background;
    FullAccessibilityRequests m_fullAccessibility{m_accessibility};
    DesktopTextTargets m_targets{deliveryPlatform()};
    GnomeInterfaceSounds m_interfaceSounds;
    AudioOutputClipPlayerFactory m_players;
    AudioOutputTakePlayerFactory m_takePlayers;
    PillSound m_sound;
    PillSoundChimes m_chimes{m_sound};
    DesktopSettingsPanes m_settingsPanes;
    AudioOutputVoiceFactory m_voices;
    XdgAutostart m_autostart;
    QtRunningAppIcon m_appIcon;
    PulseAudioInputs m_audioInputs{m_audioInput};
};

} // namespace olvarin
