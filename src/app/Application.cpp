#include "Application.h"

#include "app/FreedMemory.h"
#include "app/shell/DictationShellSession.h"
#include "app/shell/OnboardingGate.h"
#include "app/shell/ShellCommands.h"
#include "app/shell/TrayMenu.h"
#include "core/LineBreaks.h"
#include "design/theme/DesignServices.h"
#include "design/theme/OlvarinTheme.h"
#include "pageshared/ViewServices.h"
#include "stores/TranscriptHistory.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QQuickWindow>
#include <QThreadPool>

namespace olvarin {

Application::Application(bool servicesEnabled, QObject* parent)
    : QObject(parent), m_servicesEnabled(servicesEnabled),
      m_localization(m_settings, Localization::systemPreferredLanguages()), m_translator(m_localization)
{
    freedMemory::keepLargeBlocksApart();
    Localization::setShared(&m_localization);
    text::setDisplayLineBreaking(true);
    QCoreApplication::installTranslator(&m_translator);
    connect(&m_localization, &Localization::languageChanged, &m_engine, &QQmlEngine::retranslate);
    design::DesignServices::handTo(m_engine,
                                   {.clock = &m_desktop.clock(), .systemPrefs = &m_desktop.systemPrefs()});
    // Qt 6.4 does not search the resource import path by itself.
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The window's types load on the engine's own thread while the rest of
    // the start runs here: loading the window then waits only for what is
    // left of them.
    m_windowTypes = std::make_unique<QQmlComponent>(&m_engine, mainWindowUrl(), QQmlComponent::Asynchronous);
    design::OlvarinTheme::registerFonts();
    // The views' first text layout would read the system's fonts: a worker
    // reads them while the window's types load.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
    m_launchFinisher.setSingleShot(true);
    connect(&m_launchFinisher, &QTimer::timeout, this, &Application::finishLaunching);
    // Not from inside the window's own close, and not before the
    // accessibility bridge has had the registry's answer for the keys the
    // window got last (it waits up to 100 ms): Qt 6.4 never frees a key it
    // held for a window that is gone by then.
    m_windowRelease.setSingleShot(true);
    m_windowRelease.setInterval(std::chrono::milliseconds(500));
    connect(&m_windowRelease, &QTimer::timeout, this, &Application::releaseClosedMainWindow);
}

Application::~Application()
{
    // Tearing down the audio output can run a nested event loop: nothing
    // queued for this object may run once its members start to go.
    m_launchFinisher.stop();
    m_windowRelease.stop();
    // The windows read the session: they go before it.
    m_tray.reset();
    const QList<QObject*> roots = m_engine.rootObjects();
    qDeleteAll(roots);
    m_historyRest.reset();
    m_commands.reset();
    m_shellSession.reset();
    m_gate.reset();
    m_session.reset();
    QCoreApplication::removeTranslator(&m_translator);
}

bool Application::start()
{
    m_session.emplace(AssembledDictation::build(m_servicesEnabled, m_settings, m_desktop, m_engine));
    Dictation& dictation = *m_session->dictation;
    m_onboardingServices = {.settings = &m_settings,
                            .interfaceSounds = &m_desktop.interfaceSounds(),
                            .voices = &m_desktop.soundVoices(),
                            .settingsPanes = &m_desktop.settingsPanes(),
                            .audioInputs = &m_desktop.audioInputs(),
                            .accessibility = &m_desktop.accessibilityPermission(),
                            .random = &m_onboardingRandom,
                            .sharing = &m_session->sharing,
                            .practice = m_session->practice.get()};
    m_sharingControl = std::make_unique<pages::ImprovementSharingControl>(m_session->sharing);
    m_settingsEnvironment = {
        .settings = &m_settings,
        .loginItem = &m_loginItem,
        .reveal = &m_fileReveal,
        .sharing = m_sharingControl.get(),
        .tests = &dictation.tests(),
        .formatter = m_session->services->formatter(),
        .history = &m_session->history,
        .playOpenChime = [this] { m_desktop.sound().play(PillSound::Chime::open); },
    };
    ViewServices::handTo(m_engine, {.settings = &m_settings,
                                    .clipboard = &m_desktop.clipboard(),
                                    .formats = &m_formats,
                                    .permissions = &m_permissions,
                                    .applications = &m_desktop.installedApplications(),
                                    .onboarding = &m_onboardingServices,
                                    .voiceTests = &m_voiceTestDesk,
                                    .settingsPage = &m_settingsEnvironment});
    m_shellSession =
        std::make_unique<shell::DictationShellSession>(dictation, m_session->shortcut, m_session->engine);
    m_commands = std::make_unique<shell::ShellCommands>(*m_shellSession, [this] { openMainWindow(); });
    TranscriptHistory& history = m_session->history;
    // Reading a long history leaves its file's text and parse freed behind,
    // and so do the views' work on the worker threads once it arrives.
    connect(&history, &TranscriptHistory::loadingChanged, this, [&history] {
        if (!history.loading())
            QTimer::singleShot(std::chrono::seconds(2), &history, freedMemory::returnToSystem);
    });
    m_historyRest = std::make_unique<HistoryRest>(history, m_desktop.clock(), freedMemory::returnToSystem);
    m_gate = std::make_unique<shell::OnboardingGate>(m_settings, [&history] {
        // Only asked before the onboarding is done: waiting for the file is rare.
        history.waitUntilLoaded();
        return !history.entries().empty();
    });
    connect(m_gate.get(), &shell::OnboardingGate::homeRequested, &dictation,
            [&dictation] { dictation.setPage(Dictation::Page::home); });
    // Test hook: the Voice tests page has no way in from the interface; the
    // desktop tests open it with OLVARIN_TEST_OPEN_PAGE=tests.
    if (qEnvironmentVariable("OLVARIN_TEST_OPEN_PAGE") == QLatin1String("tests"))
        dictation.setPage(Dictation::Page::tests);

    m_tray = std::make_unique<shell::TrayMenu>(*m_shellSession, *m_commands);
    connect(m_tray.get(), &shell::TrayMenu::quitRequested, QCoreApplication::instance(),
            &QCoreApplication::quit);
    if (m_servicesEnabled) {
        m_tray->show();
        emit trayShown();
    }

    // The icon is shown once the window is up; its image is read meanwhile.
    m_dockIcon.readSavedAhead();
    if (!loadMainWindow())
        return false;
    readHistoryAfterFirstFrame();
    m_launchFinisher.start(0);
    return true;
}

void Application::readHistoryAfterFirstFrame()
{
    // Read while the window makes and draws its first frame, a long history
    // slows it: the read's many small blocks grow its heap a page at a time,
    // and each growth locks the process's memory map, which the window's own
    // allocations then wait for.
    TranscriptHistory& history = m_session->history;
    const auto begin = [&history] { history.beginReading(); };
    connect(mainWindow(), &QQuickWindow::frameSwapped, &history, begin, Qt::SingleShotConnection);
    // A window that is not drawn (started on a hidden workspace) does not
    // hold the read back for long.
    QTimer::singleShot(firstFrameWait, &history, begin);
}

bool Application::loadMainWindow()
{
    // The window's types finish loading before the engine's first load sets
    // up its file selector, which would look for variants of every file
    // still to load in folders the resources never have.
    const QQmlComponent loadedTypes(&m_engine, mainWindowUrl());
    m_engine.setInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(m_session->dictation.get())},
         {QStringLiteral("services"), QVariant::fromValue<QObject*>(m_session->services.get())},
         {QStringLiteral("gate"), QVariant::fromValue<QObject*>(m_gate.get())}});
    m_engine.load(mainWindowUrl());
    // Kept no longer: a closed window's types are freed with it.
    m_windowTypes.reset();
    QQuickWindow* window = mainWindow();
    if (!window)
        return false;
    m_commands->installShortcuts(window);
    // Closed, the window only waits in the tray: its scene, pages and
    // pictures are released, and opening it again makes a new one.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        m_historyRest->windowShown(visible);
        if (!visible)
            m_windowRelease.start();
    });
    return true;
}

void Application::releaseClosedMainWindow()
{
    QQuickWindow* window = mainWindow();
    if (!window || window->isVisible())
        return;
    delete window;
    m_engine.collectGarbage();
    m_engine.trimComponentCache();
    m_formats.letGoOfMadeFormats();
    freedMemory::returnToSystem();
}

QQuickWindow* Application::mainWindow() const
{
    const QList<QObject*> roots = m_engine.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.last());
}

void Application::openMainWindow()
{
    // The views made for the window find the history on its way back.
    m_historyRest->windowShown(true);
    QQuickWindow* window = mainWindow();
    if (!window && loadMainWindow())
        window = mainWindow();
    if (!window)
        return;
    window->show();
    window->raise();
    window->requestActivate();
}

void Application::finishLaunching()
{
    m_dockIcon.applySaved();
    if (m_servicesEnabled)
        m_loginItem.applyDefault();
}

} // namespace olvarin
