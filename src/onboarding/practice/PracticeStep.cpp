/*
 * Runs one visit to the practice step. appeared() resets the state and notes the newest history
 * entry; when the host reports a later one, takeResult() stores its text and marks the chosen kind
 * as tried. Choosing another kind drops the result, and updatePrompt() keeps the host's prompt in
 * line with the kind, the language and whether the step is shown. The host and the localization
 * are held by reference and must outlive the step.
 */
#include "PracticeStep.h"

#include "session/Dictation.h"

#include <algorithm>

namespace olvarin::onboarding {

SessionPracticeHost::SessionPracticeHost(Dictation& dictation,
                                         std::function<std::optional<PracticeTake>(const QUuid&)> lookup,
                                         std::function<void(const std::optional<QString>&)> setPrompt,
                                         std::function<bool()> applicationActive, QObject* parent)
    : PracticeHost(parent), m_dictation(dictation), m_lookup(std::move(lookup)),
      m_setPrompt(std::move(setPrompt)), m_applicationActive(std::move(applicationActive))
{
    // Signal to signal: the dictation's change is passed on as the host's own, which is what
    // PracticeStep listens to.
    connect(&dictation, &Dictation::latestEntryIdChanged, this, &PracticeHost::latestEntryIDChanged);
}

std::optional<QUuid> SessionPracticeHost::latestEntryID() const
{
    return m_dictation.latestEntryID();
}

PracticeStep::PracticeStep(PracticeHost& host, Localization& localization, QObject* parent)
    : QObject(parent), m_host(host), m_localization(localization),
      m_chosen(practicesFor(localization.language()).front())
{
    connect(&host, &PracticeHost::latestEntryIDChanged, this, &PracticeStep::takeResult);
    connect(&host, &PracticeHost::applicationActiveChanged, this, &PracticeStep::updatePrompt);
    // The chosen kind is kept when the language changes, even if the new language does not offer
    // it; the prompt is sent again in the new language.
    connect(&localization, &Localization::languageChanged, this, [this] {
        emit kindsChanged();
        updatePrompt();
    });
}

PracticeStep::~PracticeStep()
{
    // Without this the host would keep a practice prompt after the step that set it is gone.
    if (m_shown)
        m_host.setPracticePrompt(std::nullopt);
}

void PracticeStep::choose(Practice practice)
{
    if (practice == m_chosen)
        return;
    m_chosen = practice;
    // The result goes before chosenChanged, so listeners to that signal never see the new kind
    // beside the old kind's result.
    clearResult();
    emit chosenChanged();
    updatePrompt();
}

void PracticeStep::chooseText(const QString& raw)
{
    if (const std::optional<Practice> practice = practiceFromRaw(raw))
        choose(*practice);
}

QStringList PracticeStep::kindsText() const
{
    QStringList kinds;
    for (const Practice practice : practicesFor(m_localization.language()))
        kinds.append(rawValue(practice));
    return kinds;
}

QStringList PracticeStep::triedText() const
{
    QStringList tried;
    // The set is ordered by enum value, so the kinds come out in declaration order, not in the
    // order they were tried.
    for (const Practice practice : m_tried)
        tried.append(rawValue(practice));
    return tried;
}

void PracticeStep::appeared()
{
    m_shown = true;
    const Practice first = practicesFor(m_localization.language()).front();
    // Both comparisons are made before the state is overwritten, so the signals below report real
    // changes only.
    const bool chosenMoved = first != m_chosen;
    const bool hadTried = !m_tried.empty();
    m_chosen = first;
    m_tried.clear();
    // Marks the entry that already exists as seen, so a dictation from before the visit is not
    // taken as its result.
    m_since = m_host.latestEntryID();
    clearResult();
    if (chosenMoved)
        emit chosenChanged();
    if (hadTried)
        emit triedChanged();
    updatePrompt();
}

void PracticeStep::disappeared()
{
    m_shown = false;
    updatePrompt();
}

void PracticeStep::retreat()
{
    const std::vector<Practice> kinds = practicesFor(m_localization.language());
    const auto found = std::find(kinds.begin(), kinds.end(), m_chosen);
    // A chosen kind that the current language no longer offers is treated like the first one and
    // leaves the step.
    if (found == kinds.end() || found == kinds.begin()) {
        emit back();
        return;
    }
    choose(*(found - 1));
}

void PracticeStep::advance()
{
    for (const Practice practice : practicesFor(m_localization.language())) {
        // With message and list tried in English, this chooses the e-mail. If the first untried
        // kind is already chosen, choose() returns at once and nothing changes.
        if (!m_tried.contains(practice)) {
            choose(practice);
            return;
        }
    }
    emit next();
}

void PracticeStep::takeResult()
{
    if (!m_shown)
        return;
    const std::optional<QUuid> id = m_host.latestEntryID();
    if (!id || id == m_since)
        return;
    const std::optional<PracticeTake> take = m_host.entry(*id);
    // m_since is not moved yet, so an entry that cannot be read now can still be taken on a later
    // signal.
    if (!take)
        return;
    m_since = id;
    m_result = take->text;
    m_heard = take->original;
    emit resultChanged();
    // insert reports whether the kind is new; repeating a kind replaces the result without another
    // triedChanged.
    if (m_tried.insert(m_chosen).second)
        emit triedChanged();
}

void PracticeStep::updatePrompt()
{
    if (m_shown && m_host.applicationActive())
        m_host.setPracticePrompt(suggestion(m_chosen, m_localization.language()));
    else
        m_host.setPracticePrompt(std::nullopt);
}

void PracticeStep::clearResult()
{
    if (!m_result && !m_heard)
        return;
    m_result.reset();
    m_heard.reset();
    emit resultChanged();
}

} // namespace olvarin::onboarding
