/*
 * Sends one HTTP request as a coroutine and turns the outcome into a response or an exception.
 * performHttp() starts the reply, puts it under an owner that aborts and deletes it, and suspends
 * in ReplyAwaiter. Signals of the reply, a timer and the cancellation token compete there, and the
 * first to call end() settles the outcome and resumes the coroutine. An HTTP status, even 404 or
 * 500, makes a response; without one the network error is mapped to a TransportError. The session
 * and the clock are held by reference and must outlive the exchange.
 */
#include "formatting/HttpExchange.h"

#include "core/EngineError.h"
#include "formatting/FormattingLog.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <coroutine>

namespace olvarin {

QByteArray HttpRequest::header(const QByteArray& name) const
{
    // The first match wins, and an absent header gives an empty array.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

namespace {

// Neither hands out nor accepts cookies, so the session stays without them even for a request that
// leaves the cookie attributes at their defaults.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

enum class Ending { pending, finished, cancelled, timedOut, destroyed, tooLarge };

// Suspends the coroutine until the reply finishes, the token is cancelled,
// the clock's time-out fires, the body grows beyond its limit or the reply
// is destroyed, whichever comes first.
class ReplyAwaiter {
public:
    ReplyAwaiter(QNetworkReply* reply, Clock& clock, std::chrono::milliseconds timeout, bool idleTimeout,
                 qint64 maxBodyBytes, CancellationToken cancel)
        : m_reply(reply), m_clock(clock), m_timeout(timeout), m_idleTimeout(idleTimeout),
          m_maxBodyBytes(maxBodyBytes), m_cancel(std::move(cancel))
    {
    }

    // Skips the suspension when the outcome is already known. The order sets the priority:
    // cancellation beats everything, and a finished reply with an oversized body still counts as
    // too large.
    bool await_ready()
    {
        if (m_cancel.isCancelled())
            m_ending = Ending::cancelled;
        else if (tooLarge())
            m_ending = Ending::tooLarge;
        else if (m_reply->isFinished())
            m_ending = Ending::finished;
        return m_ending != Ending::pending;
    }

    void await_suspend(std::coroutine_handle<> handle)
    {
        m_handle = handle;
        // Receiver of the connections below; destroying it cuts them all at once, so no late
        // signal reaches an awaiter that has ended.
        m_context = std::make_unique<QObject>();
        QObject::connect(m_reply, &QNetworkReply::finished, m_context.get(),
                         [this] { end(Ending::finished); });
        QObject::connect(m_reply, &QObject::destroyed, m_context.get(), [this] { end(Ending::destroyed); });
        if (m_idleTimeout) {
            QObject::connect(m_reply, &QNetworkReply::uploadProgress, m_context.get(),
                             [this] { restartTimer(); });
            QObject::connect(m_reply, &QNetworkReply::downloadProgress, m_context.get(),
                             [this] { restartTimer(); });
        }
        // Checked on two signals: the headers can announce an oversized body before it is
        // transferred, while a body of undeclared length shows its size only as it arrives.
        const auto checkSize = [this] {
            if (tooLarge())
                end(Ending::tooLarge);
        };
        QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_context.get(), checkSize);
        QObject::connect(m_reply, &QNetworkReply::readyRead, m_context.get(), checkSize);
        startTimer();
        m_cancelCallback = m_cancel.onCancel([this] {
            // This callback is already running, so its id is cleared to keep end() from removing
            // it; the timer callback does the same with its own id.
            m_cancelCallback = 0;
            end(Ending::cancelled);
        });
    }

    Ending await_resume() const { return m_ending; }

private:
    void startTimer()
    {
        m_timer = m_clock.schedule(m_timeout, [this] {
            m_timer = 0;
            end(Ending::timedOut);
        });
    }
    // Used only with idleTimeout: each progress signal replaces the timer, so the limit measures
    // silence and not total time.
    void restartTimer()
    {
        if (m_timer)
            m_clock.cancel(std::exchange(m_timer, 0));
        startTimer();
    }

    bool tooLarge() const
    {
        // Nothing is read during the wait, so bytesAvailable() is the whole body so far. The limit
        // itself is allowed: with 1048576, a body of that size passes and one byte more does not.
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        return (announced.isValid() && announced.toLongLong() > m_maxBodyBytes) ||
               m_reply->bytesAvailable() > m_maxBodyBytes;
    }

    // The single way out of the suspension. The first ending wins and later calls return at once,
    // so the coroutine is resumed only once.
    void end(Ending ending)
    {
        if (m_ending != Ending::pending)
            return;
        m_ending = ending;
        m_context.reset();
        if (m_timer)
            m_clock.cancel(std::exchange(m_timer, 0));
        if (m_cancelCallback)
            m_cancel.removeCallback(std::exchange(m_cancelCallback, 0));
        // Must stay last: the resumed coroutine may destroy this awaiter before resume() returns,
        // so no member may be touched afterwards.
        m_handle.resume();
    }

    QNetworkReply* m_reply;
    Clock& m_clock;
    std::chrono::milliseconds m_timeout;
    bool m_idleTimeout;
    qint64 m_maxBodyBytes;
    CancellationToken m_cancel;
    Ending m_ending = Ending::pending;
    std::coroutine_handle<> m_handle;
    std::unique_ptr<QObject> m_context;
    Clock::TimerId m_timer = 0;
    quint64 m_cancelCallback = 0;
};

// Consulted only when no status arrived. Errors not listed, such as a failed TLS handshake, become
// other.
TransportErrorKind transportKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return TransportErrorKind::cannotConnect;
    case QNetworkReply::TimeoutError:
        return TransportErrorKind::timedOut;
    case QNetworkReply::OperationCanceledError:
        return TransportErrorKind::cancelled;
    default:
        return TransportErrorKind::other;
    }
}

QNetworkRequest networkRequest(const HttpRequest& request)
{
    QNetworkRequest result(request.url);
    for (const auto& [name, value] : request.headers)
        result.setRawHeader(name, value);
    // Set on each request, so these rules hold whatever session the caller passes in.
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    result.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    result.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    result.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    result.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return result;
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        if (!reply)
            return;
        // Disconnecting comes first because abort() emits finished(), which should reach nobody
        // now. deleteLater() is needed because the coroutine may have been resumed from one of the
        // reply's own signals, where deleting it directly would pull the object away from under
        // its emitter.
        reply->disconnect();
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }
};

} // namespace

std::unique_ptr<QNetworkAccessManager> makeBackendSession()
{
    auto session = std::make_unique<QNetworkAccessManager>();
    // The session takes ownership of the jar.
    session->setCookieJar(new NoCookieJar);
    session->setCache(nullptr);
    session->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return session;
}

// The request and the token are taken by value, so they live in the coroutine's frame across the
// suspension even if the caller's objects are gone.
QCoro::Task<HttpResponse> performHttp(QNetworkAccessManager& session, HttpRequest request, Clock& clock,
                                      CancellationToken cancel)
{
    // A token cancelled beforehand throws here, before anything is sent.
    cancel.throwIfCancelled();
    QPointer<QNetworkReply> reply =
        session.sendCustomRequest(networkRequest(request), request.method, request.body);
    // Runs ReplyDeleter on every way out, by exception or by return, which also aborts a reply
    // that is still loading.
    std::unique_ptr<QNetworkReply, ReplyDeleter> owner(reply.data());
    const Ending ending = co_await ReplyAwaiter(reply, clock, request.timeout, request.idleTimeout,
                                                request.maxBodyBytes, cancel);
    switch (ending) {
    case Ending::cancelled:
        qCDebug(formattingLog) << "request cancelled:" << request.url.path();
        throw CancellationError();
    case Ending::timedOut:
        qCDebug(formattingLog) << "request timed out:" << request.url.path();
        throw TransportError(TransportErrorKind::timedOut, QStringLiteral("The request timed out."));
    case Ending::destroyed:
        // The reply is already being destroyed elsewhere, so the owner must let go of its pointer
        // or ReplyDeleter would use a dead object.
        owner.release();
        throw TransportError(TransportErrorKind::other, QStringLiteral("The request was abandoned."));
    // These go on to the status check; pending is listed to complete the switch, since the awaiter
    // resumes only after an ending is set.
    case Ending::tooLarge:
    case Ending::pending:
    case Ending::finished:
        break;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer arrived, for example after a refused connection, which
    // becomes cannotConnect.
    if (!status.isValid()) {
        qCDebug(formattingLog) << "request failed:" << request.url.path() << reply->errorString();
        throw TransportError(transportKind(reply->error()), reply->errorString());
    }
    // The status is still reported but the partial body is dropped, and the owner then aborts the
    // rest of the transfer.
    if (ending == Ending::tooLarge) {
        qCDebug(formattingLog) << "answer too large:" << request.url.path();
        co_return HttpResponse{status.toInt(), {}, true};
    }
    co_return HttpResponse{status.toInt(), reply->readAll()};
}

} // namespace olvarin
