/*
 * Waits for one network reply under three stop conditions: a cancelled token, a total time limit
 * and a body size limit. Each of them aborts the reply, which finishes it and resumes the single
 * wait; what stopped it is worked out only afterwards. A caller that gets a FinishedReply without
 * a status can turn its reply into an exception with transportError().
 */
#include "engine/NetworkReplies.h"

#include <QPointer>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

namespace olvarin {

QCoro::Task<FinishedReply> awaitReply(QNetworkReply* raw, CancellationToken token, ReplyLimits limits)
{
    // Ownership is taken first, so the throws below also release the reply. It goes through
    // deleteLater() because the code after the wait may run inside one of the reply's own signals.
    FinishedReply finished{std::unique_ptr<QNetworkReply, DeleteLater>(raw), std::nullopt};
    const QPointer<QNetworkReply> reply(raw);
    const quint64 onCancel = token.onCancel([reply] {
        if (reply)
            reply->abort();
    });
    bool timedOut = false;
    // Qt's own transfer time-out counts only silence: a server that drips
    // its answer would never meet it.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, raw, [raw, &timedOut] {
        timedOut = true;
        raw->abort();
    });
    const auto checkSize = [raw, &finished, limits] {
        const QVariant announced = raw->header(QNetworkRequest::ContentLengthHeader);
        // With a limit of 1000, an announced length of 5000 aborts before the body is in; an
        // answer without a length is caught once 1001 bytes are buffered.
        if ((announced.isValid() && announced.toLongLong() > limits.bodyBytes) ||
            raw->bytesAvailable() > limits.bodyBytes) {
            finished.bodyTooLarge = true;
            raw->abort();
        }
    };
    const QMetaObject::Connection watches[] = {
        QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, checkSize),
        QObject::connect(raw, &QNetworkReply::readyRead, raw, checkSize),
    };
    if (!raw->isFinished()) {
        deadline.start(limits.time);
        co_await raw;
    }
    // The handlers hold references to locals of this coroutine, while the reply lives on with the
    // caller, so they must be detached before returning.
    deadline.stop();
    for (const QMetaObject::Connection& watch : watches)
        QObject::disconnect(watch);
    token.removeCallback(onCancel);
    token.throwIfCancelled();
    if (timedOut)
        throw TransportError(TransportErrorKind::timedOut, QStringLiteral("The request timed out."));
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
