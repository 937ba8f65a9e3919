#include "SingleInstance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace olvarin {

namespace {
Q_LOGGING_CATEGORY(lcInstance, "olvarin.instance")

constexpr int answerTimeoutMs = 3000;
const QByteArray activateRequest = "activate\n";
} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_lockPath(folder + QStringLiteral("/instance.lock")),
      m_socketPath(folder + QStringLiteral("/instance.socket"))
{
    m_lock =
        ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lock < 0) {
        qCWarning(lcInstance) << "no instance lock:" << m_lockPath << std::strerror(errno);
        return;
    }
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            m_role = Role::other;
        else
            qCWarning(lcInstance) << "no instance lock:" << m_lockPath << std::strerror(errno);
        ::close(std::exchange(m_lock, -1));
        return;
    }
    listen();
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
        QFile::remove(m_socketPath);
    }
    // The lock goes with the descriptor; the file stays for the next start.
    if (m_lock >= 0)
        ::close(m_lock);
}

void SingleInstance::listen()
{
    // Whoever held the lock before is gone: its socket is stale.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        qCWarning(lcInstance) << "later starts cannot reach this one:" << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const bool activate = socket->readLine(64) == activateRequest;
                socket->disconnectFromServer();
                if (activate)
                    emit activationRequested();
            });
        }
    });
}

bool SingleInstance::activateFirst() const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(answerTimeoutMs))
        return false;
    socket.write(activateRequest);
    return socket.waitForBytesWritten(answerTimeoutMs);
}

} // namespace olvarin
