/*
 * Builds the session: creates the adapters around the real services, moves them into one
 * Dictation, and returns it with references to the services inside. Ownership goes to Dictation,
 * so those references live no longer than it does. The panel factory is handed over with the
 * platform, while the observing Services and the practice host are made last because they need the
 * finished controller.
 */
#include "DictationAssembly.h"

#include "DesktopFacilities.h"

#include "app/panel/FloatingSessionPanel.h"
#include "formatting/DeviceTokenFile.h"
#include "session/EngineAdapter.h"
#include "session/FormatterAdapter.h"
#include "session/SharingAdapter.h"
#include "session/ShortcutAdapter.h"
#include "session/StoreAdapters.h"
#include "session/TestStoreAdapter.h"

#include <QGuiApplication>

namespace olvarin {

namespace {

// The host's callbacks hold history and sharing by reference, so both must outlive the host.
std::unique_ptr<onboarding::PracticeHost> makePracticeHost(Dictation& dictation, TranscriptHistory& history,
                                                           ImprovementSharing& sharing)
{
    auto host = std::make_unique<onboarding::SessionPracticeHost>(
        dictation,
        [&history](const QUuid& id) -> std::optional<onboarding::PracticeTake> {
            // A linear search by id; an entry that is not in the history gives nullopt.
            for (const TranscriptEntry& entry : history.entries()) {
                if (entry.id() == id)
                    return onboarding::PracticeTake{entry.text(), entry.originalText()};
            }
            return std::nullopt;
        },
        [&sharing](const std::optional<QString>& prompt) { sharing.setPracticePrompt(prompt); },
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
    // With the host as receiver, Qt drops this connection when the host is destroyed.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, host.get(),
                     &onboarding::PracticeHost::applicationActiveChanged);
    return host;
}

} // namespace

AssembledDictation AssembledDictation::build(bool servicesEnabled, Settings& settings,
                                             DesktopFacilities& desktop, QQmlEngine& views)
{
    auto shortcut = std::make_unique<GlobalShortcutAdapter>(std::make_unique<GlobalShortcut>(
        settings, servicesEnabled,
        GlobalShortcut::Services{desktop.hotKeys(), desktop.fnKeys(), desktop.systemFn(), desktop.clock(),
                                 &desktop.fnHelperQueue()}));
    auto engine = std::make_unique<LocalEngineAdapter>(
        std::make_unique<LocalEngine>(desktop.clock(), desktop.processes()));
    // A passive session gets an unconfigured polish service here, and the same choice is made
    // again for sharing below.
    auto formatter = std::make_unique<SmartFormatterAdapter>(std::make_unique<SmartFormatter>(
        settings, desktop.clock(),
        servicesEnabled ? PolishService::configured() : PolishService::unconfigured(),
        DeviceTokenFile::standard()));
    // Default builds name no backend: sharing is then unavailable and touches no file.
    auto sharing = std::make_unique<ImprovementSharingAdapter>(std::make_unique<ImprovementSharing>(
        settings, desktop.clock(),
        servicesEnabled ? PolishService::configured() : PolishService::unconfigured(),
        DeviceTokenFile::standard()));
    // The application begins the read once the main window is drawn.
    auto history = std::make_unique<TranscriptHistoryAdapter>(
        TranscriptHistory::openInBackground(TranscriptHistory::defaultFilePath(), desktop.clock(),
                                            QTimeZone::systemTimeZone(), BackgroundStart::whenBegun));
    auto tests = std::make_unique<TestRecordingsAdapter>(
        TestRecordings::openInBackground(desktop.clock(), desktop.takePlayers()));
    auto dictionary = std::make_unique<WordDictionaryAdapter>(std::make_unique<WordDictionary>(
        WordDictionary::defaultFilePath(), desktop.clock(), desktop.englishWords()));

    // Taken while the adapters are still held here: the moves below leave these pointers null, but
    // the adapters stay where they are on the heap, so the references remain valid.
    GlobalShortcut& shortcutService = shortcut->shortcut();
    LocalEngine& engineService = engine->engine();
    TranscriptHistory& historyStore = history->store();
    WordDictionary& dictionaryStore = dictionary->store();
    ImprovementSharing& sharingService = sharing->sharing();
    SmartFormatter& formatterService = formatter->formatter();
    TestRecordings& testStore = tests->store();

    // Capturing a reference by reference binds to the object it names, so this factory may run
    // after build has returned, as long as views, desktop and the dictionary store still exist.
    auto makePanel = [&views, &desktop,
                      &dictionaryStore](Dictation& dictation) -> std::unique_ptr<SessionPanel> {
        auto made = std::make_unique<panel::FloatingSessionPanel>(
            panel::FloatingSessionPanel::Environment{dictation, views, desktop.clock(), desktop.systemPrefs(),
                                                     &dictionaryStore, &desktop.compositing()});
        QObject::connect(&desktop.workspaces(), &platform::WorkspaceSwitches::activeWorkspaceChanged,
                         made.get(), &panel::FloatingSessionPanel::activeWorkspaceChanged);
        return made;
    };

    // From here on the services are reached through the references above, since the local pointers
    // are empty.
    DictationServices services{
        .engine = std::move(engine),
        .formatter = std::move(formatter),
        .improvement = std::move(sharing),
        .shortcut = std::move(shortcut),
        .tests = std::move(tests),
        .history = std::move(history),
        .dictionary = std::move(dictionary),
    };
    auto dictation = std::make_unique<Dictation>(servicesEnabled, std::move(services),
                                                 desktop.dictationPlatform(std::move(makePanel)));
    // Needs the controller to exist already, because one of its parts is dictation->tests().
    auto observed = std::make_unique<Services>(
        Services::Parts{shortcutService, engineService, formatterService, historyStore, dictionaryStore,
                        dictation->tests(), testStore});
    auto practice = makePracticeHost(*dictation, historyStore, sharingService);
    // The values follow the declaration order of AssembledDictation. Members are destroyed in
    // reverse, so the practice host and the observing services go before the controller that owns
    // what they refer to; keep dictation declared first.
    return {std::move(dictation), shortcutService,     engineService, historyStore,       dictionaryStore,
            sharingService,       std::move(observed), testStore,     std::move(practice)};
}

} // namespace olvarin
