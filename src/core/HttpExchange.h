#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/EngineError.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QPair>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace olvarin {

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The whole exchange must finish within this time, or, with
    // idleTimeout, no byte may be sent or received for this long.
    std::chrono::milliseconds timeout{15000};
    // The limit starts again on every progress of the upload or the answer,
    // so a large body on a slow link is not cut off while it moves.
    bool idleTimeout = false;
    // An answer with a longer body is cut off (HttpResponse::bodyTooLarge):
    // far more than any answer of the backend holds, far less than would
    // stall the application.
    qint64 maxBodyBytes = 1 << 20;

    QByteArray header(const QByteArray& name) const;
};

// An HTTP answer: a status arrived (whatever it is), with the body.
struct HttpResponse {
    int status = 0;
    // Empty when the body was too large.
    QByteArray body;
    bool bodyTooLarge = false;
};

// A network session for requests to the backend: no cookie storage, no cache, and
// redirects are delivered as answers instead of being followed.
std::unique_ptr<QNetworkAccessManager> makeBackendSession();

// Sends the request and waits for its answer on the calling thread. The
// request neither follows redirects nor reads or stores cookies or cached
// answers, whatever the session. Throws TransportError when no status
// arrived (time-out, no connection) and CancellationError when the token is
// cancelled first; the request is aborted in both cases.
QCoro::Task<HttpResponse> performHttp(QNetworkAccessManager& session, HttpRequest request, Clock& clock,
                                      CancellationToken cancel = {});

// The parts every way of sending a request shares, so that each ends and
// fails alike.
namespace http {

// Diagnostics of HTTP exchanges; silent unless enabled with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(httpLog)

// How an exchange ended, before its answer is read.
enum class Ending { pending, answered, failed, cancelled, timedOut, abandoned };

// The time limit and the cancellation of one exchange, on the injected
// clock: once started, calls end once, with timedOut when the request's
// time passes and cancelled when the token is cancelled (at once when it
// already was). With the request's idle limit, progress() starts the time
// again. Stops with stop() or when destroyed.
class ExchangeLimits {
public:
    ExchangeLimits(const HttpRequest& request, Clock& clock, CancellationToken cancel,
                   std::function<void(Ending)> end);
    ~ExchangeLimits();
    ExchangeLimits(const ExchangeLimits&) = delete;
    ExchangeLimits& operator=(const ExchangeLimits&) = delete;

    void start();
    void progress();
    void stop();

private:
    void startTimer();

    Clock& m_clock;
    std::chrono::milliseconds m_time;
    bool m_idle;
    CancellationToken m_cancel;
    std::function<void(Ending)> m_end;
    Clock::TimerId m_timer = 0;
    quint64 m_cancelCallback = 0;
};

// The kind of a failure before any status arrived.
TransportErrorKind transportKind(QNetworkReply::NetworkError error);
// The same failure seen on a socket of our own, of the same kind Qt's HTTP
// layer gives it.
TransportErrorKind transportKind(QAbstractSocket::SocketError error);

// Returns for an answered exchange; otherwise throws what its ending means
// for the caller: CancellationError, or a TransportError (the failure given
// for a failed one).
void throwUnlessAnswered(Ending ending, const HttpRequest& request, const TransportError& failure);

} // namespace http

} // namespace olvarin
