#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace olvarin {

// One running application per user session. The first instance holds a lock
// in the private runtime folder and listens on a local socket beside it; a
// later start finds the lock taken, asks the first one over the socket to
// bring its main window forward, and leaves.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { first, other };

    // Takes the lock in folder (a private folder of this user).
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // other: another instance holds the lock. An instance that could not
    // take part (no usable folder) counts as first and listens for nobody.
    Role role() const { return m_role; }

    // For another instance: asks the first one to come forward; false when
    // it could not be reached.
    bool activateFirst() const;

signals:
    // In the first instance: a later start asked for the main window.
    void activationRequested();

private:
    void listen();

    QString m_lockPath;
    QString m_socketPath;
    int m_lock = -1;
    Role m_role = Role::first;
    QLocalServer* m_server = nullptr;
};

} // namespace olvarin
