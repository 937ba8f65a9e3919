/*
 * Answers HTTP requests on a loopback port with canned responses, so that tests can play slow,
 * silent or broken servers. Bytes from each socket collect in a buffer of their own until read()
 * finds a complete request; it then records the request, picks a response and either writes it or
 * parks the socket. Parked sockets wait for releaseHeld() or drip(), which the test calls itself.
 * Connections and data arrive through Qt signals, so an event loop has to run in between.
 */
#include "FakeBackend.h"

#include <QHostAddress>

namespace olvarin::test {

FakeBackend::FakeBackend()
{
    // Port 0 asks the system for a free port, so several instances can run side by side; url()
    // reads the chosen port back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeBackend::onConnection);
}

QUrl FakeBackend::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void FakeBackend::enqueue(const QString& path, Response response)
{
    m_queues[path].push_back(std::move(response));
}

void FakeBackend::setFallback(const QString& path, Response response)
{
    m_fallbacks[path] = std::move(response);
}

std::vector<FakeBackend::Request> FakeBackend::requests(const QString& path) const
{
    std::vector<Request> found;
    for (const Request& request : m_requests) {
        if (request.path == path)
            found.push_back(request);
    }
    return found;
}

void FakeBackend::releaseHeld(const Response& response)
{
    // The list is emptied before the first answer goes out, so heldCount() drops to 0 even when
    // some of the sockets have already gone.
    const auto held = std::exchange(m_held, {});
    for (const QPointer<QTcpSocket>& socket : held) {
        if (socket)
            answer(socket, response);
    }
}

void FakeBackend::pauseReading(bool paused)
{
    m_paused = paused;
    constexpr qint64 stalledBuffer = 64 * 1024;
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
        // A size of 0 means no limit in Qt. With a limit the socket stops taking data from the
        // system once that much is waiting, and the sender stalls.
        socket->setReadBufferSize(paused ? stalledBuffer : 0);
        if (!paused)
            read(socket);
    }
}

void FakeBackend::readOnce()
{
    for (QTcpSocket* socket : findChildren<QTcpSocket*>())
        read(socket);
}

void FakeBackend::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // The socket starts as a child of the server; findChildren() in pauseReading() and
        // readOnce() only sees it once it belongs to this object.
        socket->setParent(this);
        if (m_paused)
            socket->setReadBufferSize(64 * 1024);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.erase(socket); });
    }
}

void FakeBackend::onReadable(QTcpSocket* socket)
{
    if (!m_paused)
        read(socket);
}

void FakeBackend::read(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = QString::fromUtf8(requestLine.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // A request may arrive in pieces. With headerEnd at 50 and a length of 10 the buffer must hold
    // 64 bytes; until then it is kept for the next read.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    m_requests.push_back(request);

    Response response = Response::json(404, R"({"error":{"code":"not_found"}})");
    auto& queue = m_queues[request.path];
    if (!queue.empty()) {
        response = std::move(queue.front());
        queue.pop_front();
    } else if (const auto fallback = m_fallbacks.find(request.path); fallback != m_fallbacks.end()) {
        response = fallback->second;
    }
    // A raw response is tested first, so it wins over hold and drip.
    if (response.raw) {
        socket->write(*response.raw);
        socket->disconnectFromHost();
        return;
    }
    if (response.hold) {
        m_held.append(socket);
        return;
    }
    if (response.drip) {
        Response head = response;
        head.body.clear();
        // The headers announce the full body length although no body follows yet, so the client
        // keeps waiting for the bytes drip() sends.
        socket->write(statusAndHeaders(head, response.body.size()));
        m_dripping.emplace_back(socket, response.body);
        return;
    }
    answer(socket, response);
}

void FakeBackend::drip()
{
    for (auto& [socket, rest] : m_dripping) {
        if (!socket || rest.isEmpty())
            continue;
        socket->write(rest.left(1));
        rest.remove(0, 1);
        if (rest.isEmpty())
            socket->disconnectFromHost();
    }
    // Finished entries go after the loop, because erasing inside it would invalidate its
    // iterators.
    std::erase_if(m_dripping,
                  [](const auto& dripping) { return !dripping.first || dripping.second.isEmpty(); });
}

QByteArray FakeBackend::statusAndHeaders(const Response& response, qsizetype length)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Canned\r\n";
    out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    return out + "\r\n";
}

void FakeBackend::answer(QTcpSocket* socket, const Response& response)
{
    socket->write(statusAndHeaders(response, response.body.size()) + response.body);
    socket->disconnectFromHost();
}

} // namespace olvarin::test
