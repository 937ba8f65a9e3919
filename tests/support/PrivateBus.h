/*
 * Runs a dbus-daemon as a child process, takes the bus address from its first line of output and
 * opens named connections to it. Check ready() before connecting, because a failed start leaves
 * the address empty.
 */
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

namespace olvarin::test {

// A private message bus for one test: its own dbus-daemon child.
class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Qt keeps connections by name in a table of its own, so each is dropped there before the
        // daemon is stopped.
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    bool ready() const { return !m_address.isEmpty(); }
    QDBusConnection connect(const QString& name)
    {
        m_names.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

} // namespace olvarin::test
