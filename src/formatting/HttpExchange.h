#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <chrono>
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

// A network session for backend requests: no cookie storage, no cache, and
// redirects are delivered as answers instead of being followed.
std::unique_ptr<QNetworkAccessManager> makeBackendSession();

// Sends the request and waits for its answer on the calling thread. The
// request neither follows redirects nor reads or stores cookies or cached
// answers, whatever the session. Throws TransportError when no status
// arrived (time-out, no connection) and CancellationError when the token is
// cancelled first; the request is aborted in both cases.
QCoro::Task<HttpResponse> performHttp(QNetworkAccessManager& session, HttpRequest request, Clock& clock,
                                      CancellationToken cancel = {});

} // namespace olvarin
