/*
 * Turns desktop settings from the D-Bus portal into the four appearance answers. The constructor
 * subscribes to changes and then asks for each followed setting; replies and change signals both
 * end in take(). There the state object unwraps and type-checks the value and stores it, and the
 * answers derived from the whole state go to the base class, which signals real changes. Replies
 * arrive through the event loop, so the defaults hold until then.
 */
#include "PortalSystemPrefs.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace olvarin {

// The warning threshold hides the info messages below unless logging rules enable them.
Q_LOGGING_CATEGORY(lcSystemPrefs, "olvarin.platform.systemprefs", QtWarningMsg)

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeA11yGroup = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");

// Portal values arrive wrapped in one or two D-Bus variants.
QVariant unwrap(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// Goes by the exact type, so a string such as "1" or a boolean is refused where toUInt() would
// convert it.
std::optional<uint> asUnsigned(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
        return value.toUInt();
    default:
        return std::nullopt;
    }
}

std::optional<bool> asBool(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<double> asDouble(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || value.metaType().id() == QMetaType::QString || value.metaType().id() == QMetaType::Bool)
        return std::nullopt;
    return number;
}
} // namespace

bool PortalSettingsState::apply(const QString& group, const QString& key, const QVariant& rawValue)
{
    const QVariant value = unwrap(rawValue);
    // Leaves the slot alone when parsing failed, so a value of the wrong type does not erase the
    // last good one.
    auto store = [](auto& slot, auto parsed) {
        if (!parsed)
            return false;
        slot = parsed;
        return true;
    };
    if (group == appearanceGroup && key == QLatin1String("color-scheme"))
        return store(m_colorScheme, asUnsigned(value));
    if (group == appearanceGroup && key == QLatin1String("contrast"))
        return store(m_contrast, asUnsigned(value));
    if (group == gnomeA11yGroup && key == QLatin1String("high-contrast"))
        return store(m_gnomeHighContrast, asBool(value));
    if (group == gnomeInterfaceGroup && key == QLatin1String("enable-animations"))
        return store(m_gnomeAnimations, asBool(value));
    if (group == gnomeInterfaceGroup && key == QLatin1String("overlay-scrolling"))
        return store(m_gnomeOverlayScrolling, asBool(value));
    if (group == kdeGroup && key == QLatin1String("AnimationDurationFactor"))
        return store(m_kdeAnimationFactor, asDouble(value));
    return false;
}

bool PortalSettingsState::dark() const
{
    // 1 is "prefer dark"; 0 (no preference), 2 (prefer light) and any value
    // a newer desktop might invent read as light.
    return m_colorScheme == 1u;
}

bool PortalSettingsState::reduceMotion() const
{
    // An empty optional does not equal false, so a missing GNOME setting does not reduce motion.
    // The KDE factor is tested for presence before it is dereferenced: 0 reduces motion, 0.5 does
    // not.
    return m_gnomeAnimations == false || (m_kdeAnimationFactor && *m_kdeAnimationFactor <= 0.0);
}

bool PortalSettingsState::increaseContrast() const
{
    // Either source is enough, so one of them going back to normal does not lower the contrast
    // while the other still asks for it.
    return m_contrast == 1u || m_gnomeHighContrast == true;
}

bool PortalSettingsState::legacyScrollBars() const
{
    return m_gnomeOverlayScrolling == false;
}

// Keep this list in step with apply(): a pair found only here is read and then dropped, and one
// found only there stays unset until it changes.
QList<std::pair<QString, QString>> PortalSettingsState::followedSettings()
{
    return {
        {appearanceGroup, QStringLiteral("color-scheme")},
        {appearanceGroup, QStringLiteral("contrast")},
        {gnomeA11yGroup, QStringLiteral("high-contrast")},
        {gnomeInterfaceGroup, QStringLiteral("enable-animations")},
        {gnomeInterfaceGroup, QStringLiteral("overlay-scrolling")},
        {kdeGroup, QStringLiteral("AnimationDurationFactor")},
    };
}

PortalSystemPrefs::PortalSystemPrefs(QDBusConnection bus, QObject* parent)
    : SystemPrefs(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        qCInfo(lcSystemPrefs) << "no session bus; using the default appearance";
        return;
    }
    // The slot takes the whole message: a typed signature would need the
    // D-Bus variant type registered before the first connection.
    if (!m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(onSettingChanged(QDBusMessage))))
        qCInfo(lcSystemPrefs) << "cannot follow the settings portal:" << m_bus.lastError().message();
    // Reading after subscribing means a change made in between is still signalled. The reads go
    // out even if the subscription failed, so the starting values can still arrive.
    for (const auto& [group, key] : PortalSettingsState::followedSettings())
        read(group, key, false);
}

void PortalSystemPrefs::read(const QString& group, const QString& key, bool useOldMethod)
{
    // ReadOne came with version 2 of the interface; older portals only have
    // the deprecated Read, which wraps the value in one more variant.
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                       useOldMethod ? QStringLiteral("Read") : QStringLiteral("ReadOne"));
    call << group << key;
    // The watcher is a child of this object, which is also the context of the connection, so no
    // reply reaches the lambda after destruction.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key, useOldMethod] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // Only the first attempt falls back to the old method, so a portal that knows neither
            // ends in the log line instead of calling read() forever.
            if (!useOldMethod &&
                reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
                read(group, key, true);
            else
                qCInfo(lcSystemPrefs) << "no value for" << group << key << reply.errorName();
            return;
        }
        if (!reply.arguments().isEmpty())
            take(group, key, reply.arguments().constFirst());
    });
}

void PortalSystemPrefs::onSettingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal carries namespace, key and value; the size check keeps the at() calls below in
    // range.
    if (arguments.size() != 3)
        return;
    take(arguments.at(0).toString(), arguments.at(1).toString(), arguments.at(2));
}

void PortalSystemPrefs::take(const QString& group, const QString& key, const QVariant& value)
{
    // All four answers are recomputed after an accepted value because some rest on two settings.
    // If contrast becomes 1 while GNOME's high contrast is already on, the answer stays true and
    // nothing is emitted.
    if (!m_state.apply(group, key, value))
        return;
    updateDark(m_state.dark());
    updateReduceMotion(m_state.reduceMotion());
    updateIncreaseContrast(m_state.increaseContrast());
    updateLegacyScrollBars(m_state.legacyScrollBars());
}

} // namespace olvarin
