#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace olvarin::test {

// A scripted HTTP server on 127.0.0.1 that stands in for the backend and the
// language model provider: it records every request and answers each path
// from a queue of canned responses (a 404 when the queue is empty).
class FakeBackend : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Never answered until releaseHeld() (a slow or silent server).
        bool hold = false;
        // The status line and headers at once, then one byte of the body per
        // drip() (a server that keeps the answer coming, slowly).
        bool drip = false;
        // Sent as they are instead of a built answer, then the connection
        // closes; empty: closed without an answer.
        std::optional<QByteArray> raw;

        static Response json(int status, const QByteArray& body)
        {
            Response response;
            response.status = status;
            response.body = body;
            return response;
        }
        static Response redirect(const QByteArray& location)
        {
            Response response = json(302, {});
            response.headers = {{"Location", location}};
            return response;
        }
        static Response held()
        {
            Response response = json(200, "{}");
            response.hold = true;
            return response;
        }
        static Response rawBytes(const QByteArray& bytes)
        {
            Response response;
            response.raw = bytes;
            return response;
        }
        static Response closed() { return rawBytes({}); }
        static Response dripping(int status, const QByteArray& body)
        {
            Response response = json(status, body);
            response.drip = true;
            return response;
        }
    };

    struct Request {
        QByteArray method;
        QString path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    FakeBackend();

    // The server's address, e.g. http://127.0.0.1:40123 (plus an optional path).
    QUrl url(const QString& path = {}) const;

    void enqueue(const QString& path, Response response);
    // Answers every request to path that finds its queue empty.
    void setFallback(const QString& path, Response response);

    const std::vector<Request>& requests() const { return m_requests; }
    std::vector<Request> requests(const QString& path) const;
    qsizetype heldCount() const { return m_held.size(); }
    // Answers the held requests.
    void releaseHeld(const Response& response = Response::json(200, "{}"));

    // Sends the next byte of every dripping answer; the connection closes
    // after the last one.
    void drip();
    qsizetype drippingCount() const { return m_dripping.size(); }

    // While paused, request bytes are left unread, so a large upload stalls
    // as on a link that moves nothing.
    void pauseReading(bool paused);
    // Reads what has arrived so far once, even while paused.
    void readOnce();

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Response& response);
    static QByteArray statusAndHeaders(const Response& response, qsizetype length);

    QTcpServer m_server;
    std::map<QString, std::deque<Response>> m_queues;
    std::map<QString, Response> m_fallbacks;
    std::map<QTcpSocket*, QByteArray> m_buffers;
    std::vector<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
    std::vector<std::pair<QPointer<QTcpSocket>, QByteArray>> m_dripping;
    bool m_paused = false;
};

} // namespace olvarin::test
