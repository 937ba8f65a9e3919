#include "engine/NetworkReplies.h"

#include <QPointer>
#include <qcoro/qcoronetworkreply.h>

namespace olvarin {

QCoro::Task<FinishedReply> awaitReply(QNetworkReply* raw, CancellationToken token)
{
    FinishedReply finished{std::unique_ptr<QNetworkReply, DeleteLater>(raw), std::nullopt};
    const quint64 onCancel = token.onCancel([reply = QPointer<QNetworkReply>(raw)] {
        if (reply)
            reply->abort();
    });
    if (!raw->isFinished())
        co_await raw;
    token.removeCallback(onCancel);
    token.throwIfCancelled();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        finished.status = status.toInt();
    co_return finished;
}

TransportError transportError(const QNetworkReply& reply)
{
    auto kind = TransportErrorKind::other;
    switch (reply.error()) {
    case QNetworkReply::TimeoutError:
        kind = TransportErrorKind::timedOut;
        break;
    case QNetworkReply::OperationCanceledError:
        // A transfer time-out aborts the reply this way too.
        kind = TransportErrorKind::timedOut;
        break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
        kind = TransportErrorKind::cannotConnect;
        break;
    default:
        break;
    }
    return TransportError(kind, reply.errorString());
}

} // namespace olvarin
