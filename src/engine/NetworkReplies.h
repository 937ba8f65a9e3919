#pragma once

#include "core/Cancellation.h"

#include <QNetworkReply>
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
};

// Waits for the reply to finish. Cancelling the token aborts it; the wait
// then ends with CancellationError, as it does when the token was cancelled
// by the time the reply finished.
QCoro::Task<FinishedReply> awaitReply(QNetworkReply* reply, CancellationToken token);

// The transport failure of a reply that has no HTTP status.
TransportError transportError(const QNetworkReply& reply);

} // namespace olvarin
