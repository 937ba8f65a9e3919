/*
 * Mirrors the session bus's accessibility switch in a cached flag and can turn that switch on. The
 * flag follows an asynchronous read, property-change signals and the launcher's name gaining or
 * losing its owner; all of these end in one setter that signals only real changes. Switching on
 * sets the bus property, the toolkit side and a browser variable, and a refused property or a
 * failed file write is kept as the current problem.
 */
#include "DesktopAccessibilityPermission.h"

#include "core/AtomicFile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>

namespace olvarin {

// The threshold is info, so the debug messages below stay hidden until this category's debug level
// is enabled.
Q_LOGGING_CATEGORY(lcPermission, "olvarin.platform.accessibility.permission", QtInfoMsg)

namespace {

const QString launcherService = QStringLiteral("org.a11y.Bus");
const QString launcherPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString enabledProperty = QStringLiteral("IsEnabled");
// Read by browsers and the applications built on them when they start.
const QString browserVariable = QStringLiteral("ACCESSIBILITY_ENABLED");

// Sends a call and reports a failure in the log when its answer comes.
void sendLogged(QDBusMessage request, QObject* context, const char* what)
{
    // The watcher deletes itself after the answer, or goes with its parent if the context is
    // destroyed first. The lambda keeps only the pointer to the text, so callers pass string
    // literals.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(request), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, what] {
        if (watcher->isError())
            qCDebug(lcPermission) << what << "failed:" << watcher->error().message();
        watcher->deleteLater();
    });
}

} // namespace

DesktopAccessibilityPermission::DesktopAccessibilityPermission(QString configFolder, QObject* parent)
    : AccessibilityPermission(parent), m_configFolder(std::move(configFolder))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Both subscriptions come before the first read, so a change made while that read is under way
    // is still announced.
    bus.connect(launcherService, launcherPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                SLOT(notePropertiesChanged(QString, QVariantMap, QStringList)));
    bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                SLOT(noteOwnerChange(QString, QString, QString)));
    readState();
}

QString DesktopAccessibilityPermission::environmentFile() const
{
    return m_configFolder + QStringLiteral("/environment.d/60-olvarin-accessibility.conf");
}

void DesktopAccessibilityPermission::readState()
{
    auto request = QDBusMessage::createMethodCall(launcherService, launcherPath, propertiesInterface,
                                                  QStringLiteral("Get"));
    request.setArguments({statusInterface, enabledProperty});
    // Nothing blocks here: the flag keeps its previous value until the answer arrives through the
    // event loop. As parent and context, this object takes the pending answer with it when
    // destroyed.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isError()) {
            // No accessibility bus on this desktop: nothing can be read.
            qCDebug(lcPermission) << "desktop accessibility unreadable:" << reply.error().message();
            setEnabled(false);
            return;
        }
        // Get wraps the property in a D-Bus variant, so the value is unwrapped twice before it
        // becomes a bool.
        setEnabled(reply.value().variant().toBool());
    });
}

void DesktopAccessibilityPermission::notePropertiesChanged(const QString& interface,
                                                           const QVariantMap& changed, const QStringList&)
{
    // The subscription matches the launcher's path but not the interface whose property changed,
    // so that is checked here.
    if (interface == statusInterface && changed.contains(enabledProperty))
        setEnabled(changed.value(enabledProperty).toBool());
}

void DesktopAccessibilityPermission::noteOwnerChange(const QString& name, const QString&,
                                                     const QString& newOwner)
{
    if (name != launcherService)
        return;
    // An empty new owner means the launcher has left the bus. A new owner may start in either
    // state, so it is asked.
    if (newOwner.isEmpty())
        setEnabled(false);
    else
        readState();
}

void DesktopAccessibilityPermission::allow()
{
    qCDebug(lcPermission) << "switching desktop accessibility on";
    auto setEnabledRequest = QDBusMessage::createMethodCall(launcherService, launcherPath,
                                                            propertiesInterface, QStringLiteral("Set"));
    // Set takes its value as a variant; a bare bool would be sent with another signature and not
    // match the method.
    setEnabledRequest.setArguments(
        {statusInterface, enabledProperty, QVariant::fromValue(QDBusVariant(true))});
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(setEnabledRequest), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (watcher->isError()) {
            // The answer is handled after allow() has returned, so this message replaces the
            // result of the file write stored below.
            setProblem(QStringLiteral("Desktop accessibility couldn’t be switched on: %1")
                           .arg(watcher->error().message()));
            return;
        }
        // The launcher announces the change too; reading it again also
        // covers one that does not.
        readState();
    });

    switchOnToolkitAccessibility();

    const QString line = browserVariable + QStringLiteral("=1\n");
    // This covers later sessions: systemd's user manager reads environment.d when it starts.
    const Result<void> written = writeFileAtomically(environmentFile(), line.toUtf8());
    // A successful write clears an earlier problem. Failures of the two environment calls below
    // reach only the log.
    setProblem(written ? QString() : written.error());
    // Applications the running session starts from now on (through D-Bus
    // activation or the user's service manager) get it at once.
    auto activation = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
    // Qt can marshal this map only once its type is registered, so this must precede the send.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    const QMap<QString, QString> variables{{browserVariable, QStringLiteral("1")}};
    activation.setArguments({QVariant::fromValue(variables)});
    sendLogged(activation, this, "updating the activation environment");
    auto manager = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.systemd1"), QStringLiteral("/org/freedesktop/systemd1"),
        QStringLiteral("org.freedesktop.systemd1.Manager"), QStringLiteral("SetEnvironment"));
    // Unlike the map above, this method takes assignments as single strings, here
    // "ACCESSIBILITY_ENABLED=1".
    manager.setArguments({QStringList{browserVariable + QStringLiteral("=1")}});
    sendLogged(manager, this, "updating the service manager's environment");
}

void DesktopAccessibilityPermission::setEnabled(bool enabled)
{
    // After allow(), the launcher's signal and the second read can both report true; only the
    // first then emits.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void DesktopAccessibilityPermission::setProblem(const QString& problem)
{
    if (m_problem == problem)
        return;
    // Stored before the signal, so a directly connected slot already sees the new text.
    m_problem = problem;
    emit problemChanged();
}

} // namespace olvarin
