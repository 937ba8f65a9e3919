/*
 * Joins the dictation, the preferences and the word dictionary to the pill view. State flows from
 * their signals through m_pill and view properties into the view, while requests from the pill
 * flow back to the dictation as calls. The constructor first fills m_pill, then creates the view
 * that reads it, and last passes the preferences to that view. Showing and hiding are left to
 * m_panel, which works on m_surface.
 */
#include "FloatingSessionPanel.h"

#include "platform/systemprefs/SystemPrefs.h"
#include "session/Dictation.h"
#include "stores/WordDictionary.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace olvarin::panel {

namespace {
Q_LOGGING_CATEGORY(panelLog, "olvarin.panel", QtWarningMsg)
} // namespace

// m_panel keeps a reference to m_surface, so m_surface has to stay declared before it in the
// class. Reduced motion is passed as a function, so that each arrival asks for the current
// setting.
FloatingSessionPanel::FloatingSessionPanel(Environment environment, QObject* parent)
    : QObject(parent), m_dictation(environment.dictation), m_prefs(environment.prefs),
      m_dictionary(environment.dictionary),
      m_panel({m_surface, environment.clock, &QuickPanelWindow::desktopScreens,
               [this] { return m_prefs.reduceMotion(); }})
{
    followDictation();
    createView(environment.engine, environment.compositing);
    followPreferences();
}

// The shape was given an item inside the view, so it is released before the view.
FloatingSessionPanel::~FloatingSessionPanel()
{
    // The view reads the pill, the presence and the motion: it goes first.
    m_shape.reset();
    m_view.reset();
}

void FloatingSessionPanel::createView(QQmlEngine& engine, platform::Compositing* compositing)
{
    QQmlComponent component(&engine, viewUrl());
    // Qt 6.4 crashes making a component that did not load.
    if (!component.isReady()) {
        m_viewError = component.errorString();
        qCWarning(panelLog) << "The dictation pill could not be made:" << m_viewError;
        return;
    }
    // Initial properties are set before the view's bindings are first evaluated, so the bindings
    // find the three objects in place. The view borrows them; they remain members of this object
    // and of m_panel.
    m_view.reset(component.createWithInitialProperties(
        {{QStringLiteral("pill"), QVariant::fromValue<QObject*>(&m_pill)},
         {QStringLiteral("presence"), QVariant::fromValue<QObject*>(&m_panel.presence())},
         {QStringLiteral("motion"), QVariant::fromValue<QObject*>(&m_panel.motion())}}));
    // A component can load and still yield no object, or one that is not a visual item. Both end
    // here, with the view dropped and m_viewError saying what is known.
    auto* item = qobject_cast<QQuickItem*>(m_view.get());
    if (!item) {
        m_viewError = component.errorString();
        qCWarning(panelLog) << "The dictation pill could not be made:" << m_viewError;
        m_view.reset();
        return;
    }
    m_surface.setContent(item);
    // The shape needs both an item whose object name is "pill" and a compositing source. If either
    // is missing, the window is left uncut.
    if (auto* pill = item->findChild<QQuickItem*>(QStringLiteral("pill")); pill && compositing)
        m_shape = std::make_unique<PillShape>(m_surface.window(), *pill, *compositing);
}

void FloatingSessionPanel::followDictation()
{
    Dictation& dictation = m_dictation;
    auto syncPhase = [this] { m_pill.setPhase(m_dictation.phase()); };
    auto syncElapsed = [this] { m_pill.setElapsed(m_dictation.elapsed()); };
    auto syncStatus = [this] { m_pill.setStatus(m_dictation.status()); };
    auto syncLevel = [this] { m_pill.setVoiceLevel(m_dictation.voiceTarget()); };
    // The signals report only later changes, so each sync also runs once by hand below. Without
    // that, a panel created in the middle of a dictation would show default values until the next
    // change.
    connect(&dictation, &Dictation::phaseChanged, this, syncPhase);
    connect(&dictation, &Dictation::elapsedChanged, this, syncElapsed);
    connect(&dictation, &Dictation::statusChanged, this, syncStatus);
    connect(&dictation, &Dictation::voiceTargetChanged, this, syncLevel);
    syncPhase();
    syncElapsed();
    syncStatus();
    syncLevel();

    if (m_dictionary) {
        auto syncLearned = [this] {
            // An empty value is passed on as well, so that the pill drops the word once the
            // dictionary no longer reports one.
            const auto& learned = m_dictionary->learned();
            m_pill.setLearnedWord(learned ? std::optional<QString>(learned->word) : std::nullopt);
        };
        connect(m_dictionary, &WordDictionary::learnedChanged, this, syncLearned);
        syncLearned();
    }

    connect(&m_pill, &PillState::dismissRequested, &dictation, &Dictation::dismissPanel);
    connect(&m_pill, &PillState::finishRequested, &dictation, &Dictation::stop);
    connect(&m_pill, &PillState::copyRequested, &dictation, [&dictation] { dictation.copyTranscript(); });
    connect(&m_pill, &PillState::undoRequested, &dictation, &Dictation::undoLearnedWord);
}

void FloatingSessionPanel::followPreferences()
{
    // createView() may have failed; there is then nothing to set the properties on.
    if (!m_view)
        return;
    auto sync = [this] {
        // The properties are found by name at run time, so these strings have to match the ones
        // the QML view declares. Either signal sets both.
        m_view->setProperty("reduceMotion", m_prefs.reduceMotion());
        m_view->setProperty("increasedContrast", m_prefs.increaseContrast());
    };
    connect(&m_prefs, &SystemPrefs::reduceMotionChanged, this, sync);
    connect(&m_prefs, &SystemPrefs::increaseContrastChanged, this, sync);
    sync();
}

} // namespace olvarin::panel
