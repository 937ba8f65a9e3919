/*
 * Decides the menu texts, which items can be chosen and what a Go command does, purely from a
 * snapshot of session facts. No state is kept between calls, so the answers have to be asked for
 * again whenever the facts change.
 */
#include "MenuRules.h"

#include "core/Localization.h"

namespace olvarin::shell {

QString recordItemText(const SessionFacts& facts)
{
    return facts.listening ? QStringLiteral("Finish recording") : QStringLiteral("Start recording");
}

bool recordItemEnabled(const SessionFacts& facts)
{
    if (facts.working || facts.comparing || facts.guidedSavePending || facts.shortcutCapturing)
        return false;
    // A running take can always be finished, even when the engine has left
    // the ready state meanwhile.
    return facts.engineReady || facts.listening;
}

bool cancelItemShown(const SessionFacts& facts)
{
    return facts.listening || facts.working;
}

bool copyItemEnabled(const SessionFacts& facts)
{
    return !facts.transcriptEmpty && !facts.listening && !facts.working;
}

bool goCommandMaySwitchPage(const SessionFacts& facts)
{
    if (facts.guidedSavePending)
        return false;
    // A guided take holds the page only while it is being recorded or processed; the prompt alone
    // doesn't.
    return !(facts.guidedTake && (facts.listening || facts.working));
}

GoEffects goCommandEffects(GoCommand command, const SessionFacts& facts)
{
    GoEffects effects;
    // Set before the page check so that the early return carries it: a search during a guided
    // recording gives no page but still counts.
    effects.countsSearch = command == GoCommand::searchHistory;
    if (!goCommandMaySwitchPage(facts))
        return effects;
    switch (command) {
    case GoCommand::home:
        effects.page = QStringLiteral("Home");
        break;
    case GoCommand::history:
    case GoCommand::searchHistory:
        effects.page = QStringLiteral("History");
        break;
    case GoCommand::dictionary:
        effects.page = QStringLiteral("Dictionary");
        break;
    }
    return effects;
}

QString trayAccessibleName(bool listening)
{
    if (!listening)
        return QStringLiteral("Olvarin");
    return QStringLiteral("Olvarin — ") + tr(QStringLiteral("Listening"));
}

} // namespace olvarin::shell
