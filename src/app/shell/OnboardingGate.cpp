/*
 * Settles an undecided state once, from the stored flag and then the history, and announces only
 * changes that the view can see.
 */
#include "OnboardingGate.h"

#include "core/Settings.h"

namespace olvarin::shell {

OnboardingGate::OnboardingGate(Settings& settings, std::function<bool()> historyHasEntries, QObject* parent)
    : QObject(parent), m_settings(settings), m_historyHasEntries(std::move(historyHasEntries))
{
}

void OnboardingGate::decide()
{
    if (m_showing)
        return;
    const QString key = QString::fromLatin1(doneKey);
    bool done = m_settings.boolOr(key, false);
    // Storing the flag here makes the answer last: emptying the history later doesn't bring the
    // onboarding back.
    if (!done && m_historyHasEntries && m_historyHasEntries()) {
        m_settings.setValue(key, true);
        done = true;
    }
    m_showing = !done;
    if (!done)
        emit showingChanged();
}

void OnboardingGate::finish()
{
    m_settings.setValue(QString::fromLatin1(doneKey), true);
    emit homeRequested();
    if (m_showing.value_or(false)) {
        m_showing = false;
        emit showingChanged();
    }
}

} // namespace olvarin::shell
