/*
 * Keeps a cached status and error text for opening at login, and signals only when one of them
 * really changes. The status is always read back from Autostart rather than assumed from what was
 * asked for. applyDefault switches the item on at most once per settings store; set carries out
 * later choices.
 */
#include "LoginItem.h"

#include "core/Localization.h"

namespace olvarin {

namespace {
const QString defaultAppliedKey = QStringLiteral("openAtLoginDefaultApplied");
} // namespace

// systemStatus already uses m_autostart here, so that member has to be initialised before
// m_status.
LoginItem::LoginItem(Autostart& autostart, Settings& settings, QObject* parent)
    : QObject(parent), m_autostart(autostart), m_settings(settings), m_status(systemStatus())
{
}

LoginItem::Status LoginItem::systemStatus() const
{
    switch (m_autostart.state()) {
    case Autostart::State::notRegistered:
        return Status::notRegistered;
    case Autostart::State::enabled:
        return Status::enabled;
    case Autostart::State::requiresApproval:
        return Status::requiresApproval;
    case Autostart::State::notFound:
        return Status::notFound;
    }
    return Status::notFound;
}

void LoginItem::refreshStatus()
{
    const Status status = systemStatus();
    if (status != m_status) {
        m_status = status;
        emit statusChanged();
    }
}

void LoginItem::setError(const QString& error)
{
    if (error != m_error) {
        m_error = error;
        emit errorChanged();
    }
}

void LoginItem::applyDefault()
{
    if (m_settings.boolOr(defaultAppliedKey, false)) {
        refreshStatus();
        return;
    }
    // Marked first, so the default is never applied twice whatever happens.
    m_settings.setValue(defaultAppliedKey, true);
    const Status status = systemStatus();
    if (status == Status::enabled || status == Status::requiresApproval) {
        refreshStatus();
        return;
    }
    set(true);
}

void LoginItem::set(bool on)
{
    // Clears the message of an earlier attempt first, so a success leaves none behind.
    setError(QString());
    const bool changed = on ? m_autostart.registerApplication() : m_autostart.unregisterApplication();
    if (!changed)
        setError(
            on ? olvarin::tr(QStringLiteral("Olvarin couldn’t be added to your startup applications."))
               : olvarin::tr(QStringLiteral("Olvarin couldn’t be removed from your startup applications.")));
    refreshStatus();
}

} // namespace olvarin
