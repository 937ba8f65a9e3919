#pragma once

#include "DesktopFacilities.h"
#include "DictationAssembly.h"
#include "HistoryRest.h"

#include "core/Localization.h"
#include "core/LocalizationTranslator.h"
#include "core/Settings.h"
#include "onboarding/page/OnboardingServices.h"
#include "onboarding/sound/OnboardingSound.h"
#include "pages/settings/SettingsPage.h"
#include "pages/settings/SharingControl.h"
#include "pages/voicetests/VoiceTestDesk.h"
#include "pageshared/InterfaceFormats.h"
#include "pageshared/Permissions.h"
#include "platform/filemanager/FileManagerReveal.h"
#include "platform/folders/FolderOpener.h"
#include "system/login/DockIcon.h"
#include "system/login/LoginItem.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class QQuickWindow;

namespace olvarin::shell {
class DictationShellSession;
class OnboardingGate;
class ShellCommands;
class TrayMenu;
} // namespace olvarin::shell

namespace olvarin {

// Composition root of the running application: creates the desktop
// facilities and the one session controller, and shows the main window and
// the tray icon over it.
class Application : public QObject {
    Q_OBJECT
public:
    // A passive application (servicesEnabled false) only shows its windows:
    // no global keys, speech server, tray icon or login item.
    explicit Application(bool servicesEnabled = true, QObject* parent = nullptr);
    ~Application() override;

    // Builds the session and loads the main window; false when the window
    // could not be created.
    bool start();

    QQmlApplicationEngine& engine() { return m_engine; }
    Localization& localization() { return m_localization; }
    Settings& settings() { return m_settings; }
    pages::InterfaceFormats& formats() { return m_formats; }
    // After start().
    Dictation& dictation() { return *m_session->dictation; }
    TranscriptHistory& history() { return m_session->history; }
    WordDictionary& dictionary() { return m_session->dictionary; }
    shell::TrayMenu& tray() { return *m_tray; }
    shell::OnboardingGate& onboarding() { return *m_gate; }
    // The main window, or null while it is closed (the application then
    // only shows its tray icon).
    QQuickWindow* mainWindow() const;
    // Brings the main window forward, making it again if it was closed.
    void openMainWindow();

    static QUrl mainWindowUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Olvarin/App/MainWindow.qml")); }

signals:
    // The tray icon is in place.
    void trayShown();

private:
    // How long the history's read waits for the main window's first frame.
    static constexpr std::chrono::seconds firstFrameWait{1};

    bool loadMainWindow();
    void readHistoryAfterFirstFrame();
    void releaseClosedMainWindow();
    void finishLaunching();

    bool m_servicesEnabled;
    Settings m_settings;
    Localization m_localization;
    LocalizationTranslator m_translator;
    DesktopFacilities m_desktop{m_settings};
    pages::InterfaceFormats m_formats{m_localization, m_desktop.clock()};
    pages::Permissions m_permissions{m_desktop.audioInputs(), m_desktop.accessibilityPermission()};
    LoginItem m_loginItem{m_desktop.autostart(), m_settings};
    DockIconApplier m_dockIcon{m_settings, m_desktop.appIcon()};
    onboarding::SystemRandomSource m_onboardingRandom;
    OnboardingServices m_onboardingServices;
    platform::FileManagerReveal m_fileReveal;
    DesktopFolderOpener m_folderOpener;
    GuidedPlaces m_guidedPlaces{m_settings};
    VoiceTestDesk m_voiceTestDesk{m_desktop.clipboard(), m_folderOpener, m_desktop.clock(), m_guidedPlaces};
    std::unique_ptr<pages::ImprovementSharingControl> m_sharingControl;
    pages::SettingsEnvironment m_settingsEnvironment;
    QQmlApplicationEngine m_engine;
    // The main window's types while they load, until the window is made.
    std::unique_ptr<QQmlComponent> m_windowTypes;
    std::optional<AssembledDictation> m_session;
    std::unique_ptr<shell::DictationShellSession> m_shellSession;
    std::unique_ptr<shell::ShellCommands> m_commands;
    std::unique_ptr<shell::TrayMenu> m_tray;
    std::unique_ptr<shell::OnboardingGate> m_gate;
    std::unique_ptr<HistoryRest> m_historyRest;
    QTimer m_launchFinisher;
    QTimer m_windowRelease;
};

} // namespace olvarin
