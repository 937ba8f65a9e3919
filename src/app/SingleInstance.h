#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

class QLocalServer;

namespace olvarin {

// One running application per user and data folder. The first instance holds
// a lock on a file beside the stores, so starts that were given different
// runtime folders still find each other, and listens on a local socket in
// its private runtime folder, whose path it then writes into the lock file.
// A later start finds the lock taken, waits until the first one listens,
// asks it to bring its main window forward, and leaves.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { first, other };

    // How long a later start waits for the first one to listen.
    static constexpr std::chrono::milliseconds listenWait{10000};

    // lockFolder: the folder of the stores (made private when missing);
    // socketFolder: a private folder of this user for the socket, none when
    // there is no such folder (later starts then cannot reach this one).
    SingleInstance(const QString& lockFolder, const std::optional<QString>& socketFolder,
                   QObject* parent = nullptr);
    ~SingleInstance() override;

    // other: another instance holds the lock. An instance that could not
    // take part (no usable lock file) counts as first.
    Role role() const { return m_role; }

    // For another instance: waits until the first one listens and asks it to
    // come forward; false when it could not be reached in time.
    bool activateFirst() const;

signals:
    // In the first instance: a later start asked for the main window.
    void activationRequested();

private:
    void listen(const QString& socketFolder);
    // The socket the first instance wrote into the lock file; empty while it
    // does not listen yet.
    QString announcedSocket() const;

    QString m_lockPath;
    QString m_socketPath;
    int m_lock = -1;
    Role m_role = Role::first;
    QLocalServer* m_server = nullptr;
};

} // namespace olvarin
