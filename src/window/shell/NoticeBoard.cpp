/*
 * Copies the two error inputs into notices and uses one timer on the clock to empty the notices
 * again. In QML, classBegin() finds the clock before the properties are set, the setters then only
 * store and announce their values, and componentComplete() shows them for the first time. From
 * there each changed error goes through show(). A non-zero m_clearing means that a timer is
 * pending.
 */
#include "NoticeBoard.h"

#include "design/theme/DesignServices.h"

namespace olvarin::window {

NoticeBoard::NoticeBoard(QObject* parent) : QObject(parent) {}

NoticeBoard::NoticeBoard(Clock& clock, QObject* parent) : QObject(parent), m_clock(&clock) {}

void NoticeBoard::classBegin()
{
    if (!m_clock)
        m_clock = &requiredService(design::DesignServices::of(this).clock, "a clock");
}

NoticeBoard::~NoticeBoard()
{
    // The scheduled callback captures this, so it must not outlive the board.
    cancelClearing();
}

void NoticeBoard::componentComplete()
{
    m_complete = true;
    show();
}

void NoticeBoard::setSessionError(const QString& error)
{
    if (error == m_sessionError)
        return;
    m_sessionError = error;
    emit inputsChanged();
    errorsChanged();
}

void NoticeBoard::setShortcutError(const QString& error)
{
    if (error == m_shortcutError)
        return;
    m_shortcutError = error;
    emit inputsChanged();
    errorsChanged();
}

void NoticeBoard::setGuidedSavePending(bool pending)
{
    if (pending == m_guidedSavePending)
        return;
    m_guidedSavePending = pending;
    emit inputsChanged();
    // Notices held for a pending save would otherwise stay for good.
    if (m_complete && !pending && !toasts().isEmpty() && !m_clearing)
        scheduleClearing();
}

void NoticeBoard::errorsChanged()
{
    if (m_complete)
        show();
}

QStringList NoticeBoard::toasts() const
{
    QStringList shown;
    if (!m_sessionNotice.isEmpty())
        shown << m_sessionNotice;
    if (!m_shortcutNotice.isEmpty())
        shown << m_shortcutNotice;
    return shown;
}

void NoticeBoard::show()
{
    // Both errors are copied even if just one changed: a session error whose notice has already
    // cleared reappears when a new shortcut error arrives.
    setNotices(m_sessionError, m_shortcutError);
    cancelClearing();
    if (toasts().isEmpty() || m_guidedSavePending)
        return;
    scheduleClearing();
}

void NoticeBoard::scheduleClearing()
{
    cancelClearing();
    m_clearing = m_clock->schedule(shownFor, [this] {
        // The timer has fired, so its id is dropped before noticesChanged() goes out and a handler
        // already sees nothing scheduled.
        m_clearing = 0;
        setNotices({}, {});
    });
}

void NoticeBoard::cancelClearing()
{
    if (!m_clearing)
        return;
    m_clock->cancel(m_clearing);
    m_clearing = 0;
}

void NoticeBoard::setNotices(const QString& session, const QString& shortcut)
{
    if (session == m_sessionNotice && shortcut == m_shortcutNotice)
        return;
    m_sessionNotice = session;
    m_shortcutNotice = shortcut;
    emit noticesChanged();
}

} // namespace olvarin::window
