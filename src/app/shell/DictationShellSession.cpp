/*
 * Adapts the session controller, the shortcut and the engine to the one interface the shell uses.
 * Their change signals all run into changed(), after which a listener reads the facts and texts
 * again, since nothing is cached here. Requests go the other way, straight to the controller. The
 * three objects are held by reference and must outlive this one.
 */
#include "DictationShellSession.h"

#include "engine/LocalEngine.h"
#include "session/Dictation.h"
#include "system/shortcut/GlobalShortcut.h"

namespace olvarin::shell {

DictationShellSession::DictationShellSession(Dictation& dictation, GlobalShortcut& shortcut,
                                             LocalEngine& engine, QObject* parent)
    : ShellSession(parent), m_dictation(dictation), m_shortcut(shortcut), m_engine(engine)
{
    // The list can hold signals of one class only, so the shortcut and the engine are connected
    // separately. A fact added to facts() needs its change signal connected here too, or listeners
    // keep the old value.
    for (auto signal :
         {&Dictation::phaseChanged, &Dictation::statusChanged, &Dictation::transcriptChanged,
          &Dictation::guidedPromptChanged, &Dictation::guidedSavePendingChanged, &Dictation::servicesChanged})
        connect(&m_dictation, signal, this, &ShellSession::changed);
    connect(&m_shortcut, &GlobalShortcut::shortcutChanged, this, &ShellSession::changed);
    connect(&m_shortcut, &GlobalShortcut::capturingChanged, this, &ShellSession::changed);
    connect(&m_engine, &LocalEngine::stateChanged, this, &ShellSession::changed);
}

SessionFacts DictationShellSession::facts() const
{
    // Designated initializers must follow the order in which SessionFacts declares its members.
    return {
        .listening = m_dictation.phase() == Dictation::Phase::listening,
        .working = m_dictation.working(),
        .comparing = m_dictation.tests().comparing(),
        .guidedSavePending = m_dictation.guidedSavePending(),
        .guidedTake = m_dictation.guidedPrompt().has_value(),
        .engineReady = m_engine.status() == LocalEngine::Status::ready,
        .shortcutCapturing = m_shortcut.capturing(),
        .transcriptEmpty = m_dictation.transcript().isEmpty(),
    };
}

QString DictationShellSession::status() const
{
    return m_dictation.status();
}

QString DictationShellSession::shortcutLabel() const
{
    return m_shortcut.shortcut().label();
}

void DictationShellSession::toggle()
{
    m_dictation.toggle();
}

void DictationShellSession::cancel()
{
    m_dictation.cancel();
}

void DictationShellSession::copyTranscript()
{
    m_dictation.copyTranscript();
}

void DictationShellSession::setPage(const QString& page)
{
    // A name that matches no page is ignored and leaves the current page as it is.
    if (const auto known = Dictation::pageFromRaw(page))
        m_dictation.setPage(*known);
}

void DictationShellSession::requestSearch()
{
    m_dictation.requestSearch();
}

} // namespace olvarin::shell
