/*
 * Keeps the inherited enabled flag in step with one D-Bus property. An asynchronous Get and the
 * change signal both end in update(), which filters out repeats, so it does not matter which of
 * them brings a value first.
 */
#include "A11yBusStatus.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QLoggingCategory>

namespace olvarin {

Q_LOGGING_CATEGORY(lcA11yStatus, "olvarin.platform.accessibility.status", QtWarningMsg)

namespace {
const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString enabledProperty = QStringLiteral("IsEnabled");

// Peels off variant layers until a plain value is left, because a property read over D-Bus arrives
// wrapped in a QDBusVariant.
QVariant unwrap(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

A11yBusStatus::A11yBusStatus(QDBusConnection bus, QObject* parent)
    : AccessibilityStatus(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    if (!m_bus.connect(busService, busPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                       SLOT(onPropertiesChanged(QDBusMessage))))
        qCInfo(lcA11yStatus) << "cannot follow the accessibility status:" << m_bus.lastError().message();
    // Asked after subscribing, so a change that happens while the answer is under way is still
    // announced.
    refresh();
}

void A11yBusStatus::refresh()
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(busService, busPath, propertiesInterface, QStringLiteral("Get"));
    call << statusInterface << enabledProperty;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty()) {
            qCInfo(lcA11yStatus) << "no accessibility status:" << reply.errorName();
            // An error or an empty reply counts as off, so a state read earlier does not outlive
            // its source.
            update(false);
            return;
        }
        update(unwrap(reply.arguments().constFirst()).toBool());
    });
}

void A11yBusStatus::onPropertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal serves all interfaces at this path; its first argument says whose properties
    // changed.
    if (arguments.size() < 2 || arguments.at(0).toString() != statusInterface)
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    if (changed.contains(enabledProperty))
        update(unwrap(changed.value(enabledProperty)).toBool());
}

} // namespace olvarin
