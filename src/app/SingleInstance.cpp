/*
 * Decides through an exclusive file lock which process is the first instance, and uses the same
 * file to tell later starts where to connect. The constructor takes the lock, clears the old
 * announcement, listens and only then writes the socket path. A later start reads that path in
 * activateFirst(), connects and sends one line, which the first instance turns into
 * activationRequested(). The descriptor in m_lock has to stay open as long as the role is held.
 */
#include "SingleInstance.h"

#include "core/AppPaths.h"
#include "core/BoundedFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace olvarin {

namespace {
Q_LOGGING_CATEGORY(lcInstance, "olvarin.instance")

constexpr int answerTimeoutMs = 3000;
constexpr unsigned long retryIntervalMs = 50;
constexpr qint64 lockFileLimit = 4096;
const QByteArray activateRequest = "activate\n";
} // namespace

SingleInstance::SingleInstance(const QString& lockFolder, const std::optional<QString>& socketFolder,
                               QObject* parent)
    : QObject(parent), m_lockPath(lockFolder + QStringLiteral("/instance.lock"))
{
    // Each early return here leaves m_role at first, so trouble with the folder or the file does
    // not keep the application from starting. It then runs without a lock or a socket.
    if (const Result<void> made = appPaths::makePrivateFolders(lockFolder); !made) {
        qCWarning(lcInstance) << "no instance lock:" << made.error();
        return;
    }
    m_lock =
        ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lock < 0) {
        qCWarning(lcInstance) << "no instance lock:" << m_lockPath << std::strerror(errno);
        return;
    }
    // The kernel drops this lock when the process ends, even after a crash, so an existing file
    // alone does not mean that another instance runs. LOCK_NB makes a held lock fail at once
    // instead of blocking the start.
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means that someone else holds the lock. Either way m_lock goes back to
        // -1, otherwise the destructor would empty the file and wipe the path the first instance
        // announced in it.
        if (errno == EWOULDBLOCK)
            m_role = Role::other;
        else
            qCWarning(lcInstance) << "no instance lock:" << m_lockPath << std::strerror(errno);
        ::close(std::exchange(m_lock, -1));
        return;
    }
    // Whatever an earlier first instance announced is gone with it.
    if (::ftruncate(m_lock, 0) != 0)
        qCWarning(lcInstance) << "stale socket path kept:" << std::strerror(errno);
    if (socketFolder)
        listen(*socketFolder);
}

SingleInstance::~SingleInstance()
{
    // The socket file is removed while the lock is still held. After the lock is released, a new
    // first instance could already have its own socket at this path.
    if (m_server) {
        m_server->close();
        QFile::remove(m_socketPath);
    }
    // The lock goes with the descriptor; the file stays for the next start.
    if (m_lock >= 0) {
        (void)::ftruncate(m_lock, 0);
        ::close(m_lock);
    }
}

void SingleInstance::listen(const QString& socketFolder)
{
    m_socketPath = socketFolder + QStringLiteral("/instance.socket");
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
                // A request may arrive in pieces; without a full line the handler waits for the
                // next readyRead. At most 64 bytes are then compared, newline included, and the
                // connection is closed whatever they say.
                if (!socket->canReadLine())
                    return;
                const bool activate = socket->readLine(64) == activateRequest;
                socket->disconnectFromServer();
                if (activate)
                    emit activationRequested();
            });
        }
    });
    // Announced only now: a later start that reads it can connect at once.
    const QByteArray announced = QFile::encodeName(m_server->fullServerName());
    if (::pwrite(m_lock, announced.constData(), size_t(announced.size()), 0) != announced.size())
        qCWarning(lcInstance) << "later starts cannot find this one:" << std::strerror(errno);
}

QString SingleInstance::announcedSocket() const
{
    try {
        const QString path =
            QFile::decodeName(readBoundedFile(m_lockPath, lockFileLimit).value_or(QByteArray()));
        // The file is empty between the first instance taking the lock and announcing its socket.
        // Only an absolute path counts as an announcement; an unreadable file is treated like an
        // empty one.
        return path.startsWith(QLatin1Char('/')) ? path : QString();
    } catch (const FileReadError&) {
        return {};
    }
}

bool SingleInstance::activateFirst() const
{
    // The deadline is checked only after an attempt, so at least one is made. An attempt begun
    // just before the 10 s are over may still take up to 3 s to connect and 3 s to write.
    const QDeadlineTimer deadline(listenWait);
    for (;;) {
        if (const QString path = announcedSocket(); !path.isEmpty()) {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (socket.waitForConnected(answerTimeoutMs)) {
                socket.write(activateRequest);
                // True means that the request was written to the socket, not that the first
                // instance has acted on it.
                return socket.waitForBytesWritten(answerTimeoutMs);
            }
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(retryIntervalMs);
    }
}

} // namespace olvarin
