#pragma once

#include "core/Cancellation.h"

#include <QNetworkReply>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace olvarin {

struct DeleteLater {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};

struct FinishedReply {
    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    // The HTTP status, absent when no response arrived.
    std::optional<int> status;
    // The answer announced or delivered more than the body limit; it was
    // aborted and its body is not to be read.
    bool bodyTooLarge = false;
};

// Bounds of one exchange with a local server.
struct ReplyLimits {
    // From sending to the last byte of the answer, however slowly it comes.
    std::chrono::milliseconds time;
    // The most body bytes an answer may have.
    qint64 bodyBytes;
};

// Waits for the reply to finish. Cancelling the token aborts it; the wait
// then ends with CancellationError, as it does when the token was cancelled
// by the time the reply finished. An exchange that outlasts the time limit
// is aborted and ends with a time-out TransportError; a body beyond the
// limit aborts it too (bodyTooLarge).
QCoro::Task<FinishedReply> awaitReply(QNetworkReply* reply, CancellationToken token, ReplyLimits limits);

// The transport failure of a reply that has no HTTP status.
TransportError transportError(const QNetworkReply& reply);

} // namespace olvarin
