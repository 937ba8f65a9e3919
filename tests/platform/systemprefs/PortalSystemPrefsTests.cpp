/*
 * Runs the portal client against a fake settings portal on a private D-Bus daemon. Client and
 * portal hold separate connections to that bus: the fake answers reads from its table, and the
 * fixture sends change signals in its name. Replies and signals come in through the event loop, so
 * the results are awaited with qWaitFor. The .moc file is included at the end because a Q_OBJECT
 * class is defined in this source file.
 */
#include "platform/systemprefs/PortalSystemPrefs.h"

#include "support/PrivateBus.h"
#include <QCoreApplication>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace olvarin {
namespace {

using test::PrivateBus;

// The settings portal as a desktop offers it: ReadOne (or only the old Read)
// over a table of values, and SettingChanged.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit FakePortal(bool onlyOldRead) : m_onlyOldRead(onlyOldRead) {}

    // Fill this before the client is created, since it reads at start. Changing an entry later
    // tells nobody; announce sends the signal.
    std::map<std::pair<QString, QString>, QVariant> values;

public slots:
    // Qt fills the trailing message parameter with the incoming call; it is not part of the
    // method's D-Bus signature.
    QDBusVariant ReadOne(const QString& group, const QString& key, const QDBusMessage& message)
    {
        if (m_onlyOldRead) {
            // Marking the reply as delayed keeps Qt from sending the return value, so the caller
            // gets the error alone.
            message.setDelayedReply(true);
            m_connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("no ReadOne")));
            return {};
        }
        return lookup(group, key, message);
    }
    QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message)
    {
        const QDBusVariant value = lookup(group, key, message);
        // The old method wraps twice: lookup yields one variant, and this puts it into another. If
        // the key was missing, the error has already gone out and this value is dropped.
        return QDBusVariant(QVariant::fromValue(value));
    }

public:
    // Has to be called before the object is registered, because error replies go out through this
    // connection.
    void setConnection(QDBusConnection connection) { m_connection = connection; }

private:
    QDBusVariant lookup(const QString& group, const QString& key, const QDBusMessage& message)
    {
        const auto found = values.find({group, key});
        if (found == values.end()) {
            message.setDelayedReply(true);
            m_connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting")));
            return {};
        }
        return QDBusVariant(found->second);
    }

    bool m_onlyOldRead;
    QDBusConnection m_connection{QString()};
};

class PortalSystemPrefsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!bus.ready())
            GTEST_SKIP() << "dbus-daemon could not be started";
        portalBus = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("portal")));
        portal.setConnection(*portalBus);
        // The object is exported before the service name is claimed, so a client that sees the
        // name also finds the object.
        ASSERT_TRUE(portalBus->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(portalBus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void announce(const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // The signal's third argument is a variant, so the value is wrapped; passed bare, it would
        // change the signature.
        signal << QStringLiteral("org.freedesktop.appearance") << key
               << QVariant::fromValue(QDBusVariant(value));
        portalBus->send(signal);
    }

    // Declared first and so destroyed last, after the portal's connection and the portal object.
    PrivateBus bus;
    FakePortal portal{GetParam()};
    std::unique_ptr<QDBusConnection> portalBus;
};

TEST_P(PortalSystemPrefsTest, ReadsTheDesktopAtStartAndFollowsChanges)
{
    portal.values[{QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")}] =
        QVariant::fromValue(uint(1));
    portal.values[{QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations")}] =
        false;

    PortalSystemPrefs prefs(bus.connect(QStringLiteral("client")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return prefs.dark() && prefs.reduceMotion(); }, 5000));
    // The table has no contrast entry, so that read ends in the NotFound error and the default
    // stands.
    EXPECT_FALSE(prefs.increaseContrast());

    // The client learns the portal's unique bus name on its own time; until
    // then signals from it are not matched, so the change is repeated.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            announce(QStringLiteral("color-scheme"), QVariant::fromValue(uint(2)));
            announce(QStringLiteral("contrast"), QVariant::fromValue(uint(1)));
            return !prefs.dark() && prefs.increaseContrast();
        },
        5000));
}

// With false the fake answers ReadOne; with true it reports an unknown method there, and the
// client has to fall back to Read.
INSTANTIATE_TEST_SUITE_P(ReadOneOrOldRead, PortalSystemPrefsTest, ::testing::Values(false, true));

TEST(PortalSystemPrefs, WithoutAPortalKeepsTheDefaults)
{
    PrivateBus bus;
    if (!bus.ready())
        GTEST_SKIP() << "dbus-daemon could not be started";
    PortalSystemPrefs prefs(bus.connect(QStringLiteral("lonely")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(prefs.dark());
    EXPECT_FALSE(prefs.reduceMotion());
    EXPECT_FALSE(prefs.increaseContrast());
}

} // namespace
} // namespace olvarin

#include "PortalSystemPrefsTests.moc"
