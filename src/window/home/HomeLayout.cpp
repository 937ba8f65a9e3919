/*
 * Derives the Home page's layout and prompts from the viewport size, the history and the
 * permissions. No derived value is stored: the setters and the followed objects emit the single
 * changed signal, and getters compute their answers when read. The state getters build on one
 * another, with loading feeding firstRun and firstRun holding back both permission requests.
 */
#include "HomeLayout.h"

#include "HomeMeasures.h"

#include "pageshared/ViewServices.h"

namespace olvarin::window::home {

HomeLayout::HomeLayout(QObject* parent) : QObject(parent) {}

HomeLayout::HomeLayout(pages::Permissions* permissions, QObject* parent) : QObject(parent)
{
    follow(permissions);
}

void HomeLayout::classBegin()
{
    follow(&requiredService(ViewServices::of(this).permissions, "the permissions"));
}

void HomeLayout::follow(pages::Permissions* permissions)
{
    // The constructor may pass null; both ask getters then answer false.
    m_permissions = permissions;
    if (m_permissions) {
        connect(m_permissions, &pages::Permissions::microphoneChanged, this, &HomeLayout::changed);
        connect(m_permissions, &pages::Permissions::accessibilityChanged, this, &HomeLayout::changed);
    }
}

void HomeLayout::setViewportWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit changed();
}

void HomeLayout::setViewportHeight(double height)
{
    if (height == m_height)
        return;
    m_height = height;
    emit changed();
}

void HomeLayout::setHistory(TranscriptHistory* history)
{
    if (history == m_history)
        return;
    if (m_history)
        disconnect(m_history, nullptr, this, nullptr);
    m_history = history;
    if (m_history) {
        connect(m_history, &TranscriptHistory::entriesChanged, this, &HomeLayout::changed);
        connect(m_history, &TranscriptHistory::loadingChanged, this, &HomeLayout::changed);
        connect(m_history, &TranscriptHistory::restingChanged, this, &HomeLayout::changed);
    }
    emit changed();
}

bool HomeLayout::wide() const
{
    return isWide(m_width);
}

double HomeLayout::growth() const
{
    return sizeFactor(m_height);
}

int HomeLayout::recentCount() const
{
    // The qualifier selects the free function; unqualified, the name would find this member, which
    // takes no arguments.
    return home::recentCount(wide(), m_height);
}

double HomeLayout::recentWidth() const
{
    return recentCardWidth(m_width);
}

bool HomeLayout::loading() const
{
    return m_history && (m_history->loading() || m_history->resting());
}

bool HomeLayout::firstRun() const
{
    // An empty history counts as a first run only once it is neither loading nor resting, so a
    // count of 0 during reading does not bring up the first-run state.
    return !m_history || (!loading() && m_history->count() == 0);
}

bool HomeLayout::askAccessibility() const
{
    return !firstRun() && m_permissions && !m_permissions->accessibility();
}

bool HomeLayout::askMicrophone() const
{
    return !firstRun() && m_permissions && !m_permissions->microphone();
}

} // namespace olvarin::window::home
