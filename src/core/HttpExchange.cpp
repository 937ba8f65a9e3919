/*
 * Sends one HTTP request and turns whatever ends it into a response or an exception. performHttp
 * starts the reply and suspends on a ReplyWatch, which listens to the reply's signals while its
 * ExchangeLimits listens to the clock and the cancellation token. The first of them to report
 * settles the ending, disconnects the others and resumes the coroutine. An answer with any HTTP
 * status, error statuses included, is returned as a response; cancellation and failures without a
 * status are thrown.
 */
#include "core/HttpExchange.h"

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
    // The first match wins, and a missing header reads the same as an empty one.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

namespace http {

// Debug messages stay silent unless this category is enabled, as its threshold is warnings.
Q_LOGGING_CATEGORY(httpLog, "olvarin.http", QtWarningMsg)

ExchangeLimits::ExchangeLimits(const HttpRequest& request, Clock& clock, CancellationToken cancel,
                               std::function<void(Ending)> end)
    : m_clock(clock), m_time(request.timeout), m_idle(request.idleTimeout), m_cancel(std::move(cancel)),
      m_end(std::move(end))
{
}

ExchangeLimits::~ExchangeLimits()
{
    stop();
}

// May call the end callback before it returns, when the token is cancelled already. That callback
// can destroy this object, so here and in the callbacks below it comes last, after stop().
void ExchangeLimits::start()
{
    startTimer();
    if (m_cancel.isCancelled()) {
        stop();
        m_end(Ending::cancelled);
        return;
    }
    m_cancelCallback = m_cancel.onCancel([this] {
        // The callback is running already, so its id is cleared to keep stop() from removing it.
        m_cancelCallback = 0;
        stop();
        m_end(Ending::cancelled);
    });
}

void ExchangeLimits::progress()
{
    // Without the idle setting the time runs from the start of the exchange. With a time of 30
    // seconds and bytes arriving only at 20, an idle limit ends at 50 and a plain one at 30.
    if (!m_idle || !m_timer)
        return;
    m_clock.cancel(std::exchange(m_timer, 0));
    startTimer();
}

// Can be called repeatedly: an id of 0 means nothing is registered, and each id is zeroed as it is
// given back.
void ExchangeLimits::stop()
{
    if (m_timer)
        m_clock.cancel(std::exchange(m_timer, 0));
    if (m_cancelCallback)
        m_cancel.removeCallback(std::exchange(m_cancelCallback, 0));
}

void ExchangeLimits::startTimer()
{
    m_timer = m_clock.schedule(m_time, [this] {
        // The timer has fired, so there is nothing left for stop() to cancel.
        m_timer = 0;
        stop();
        m_end(Ending::timedOut);
    });
}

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
    // Takes in failures such as a failed TLS handshake, which are neither a lost connection nor a
    // time-out.
    default:
        return TransportErrorKind::other;
    }
}

// Goes through the reply errors, so that both sources of errors share one classification.
TransportErrorKind transportKind(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return transportKind(QNetworkReply::ConnectionRefusedError);
    case QAbstractSocket::HostNotFoundError:
        return transportKind(QNetworkReply::HostNotFoundError);
    case QAbstractSocket::RemoteHostClosedError:
        return transportKind(QNetworkReply::RemoteHostClosedError);
    case QAbstractSocket::NetworkError:
        return transportKind(QNetworkReply::UnknownNetworkError);
    case QAbstractSocket::SocketTimeoutError:
        return transportKind(QNetworkReply::TimeoutError);
    default:
        return TransportErrorKind::other;
    }
}

// failure is used only for Ending::failed; the other endings bring their own exception or return.
// The log gets the URL's path, without host or query.
void throwUnlessAnswered(Ending ending, const HttpRequest& request, const TransportError& failure)
{
    switch (ending) {
    case Ending::cancelled:
        qCDebug(httpLog) << "request cancelled:" << request.url.path();
        throw CancellationError();
    case Ending::timedOut:
        qCDebug(httpLog) << "request timed out:" << request.url.path();
        throw TransportError(TransportErrorKind::timedOut, QStringLiteral("The request timed out."));
    case Ending::abandoned:
        qCDebug(httpLog) << "request abandoned:" << request.url.path();
        throw TransportError(TransportErrorKind::other, QStringLiteral("The request was abandoned."));
    case Ending::failed:
        qCDebug(httpLog) << "request failed:" << request.url.path() << failure.detail();
        throw failure;
    case Ending::pending:
    case Ending::answered:
        return;
    }
}

} // namespace http

namespace {

class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// The announced length stops a large body before it arrives; the bytes received cover a missing or
// wrong announcement. Nothing is read before the end, so bytesAvailable is the whole body so far.
// A body of exactly the limit passes.
bool tooLarge(const QNetworkReply& reply, qint64 maxBodyBytes)
{
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    return (announced.isValid() && announced.toLongLong() > maxBodyBytes) ||
           reply.bytesAvailable() > maxBodyBytes;
}

// Watches the reply until it finishes, the token is cancelled, the clock's
// time-out fires, the body grows beyond its limit or the reply is
// destroyed, whichever comes first.
class ReplyWatch {
public:
    // The callback holds this, so the watch must stay where it was constructed.
    ReplyWatch(QNetworkReply* reply, const HttpRequest& request, Clock& clock, CancellationToken cancel)
        : m_reply(reply), m_maxBodyBytes(request.maxBodyBytes),
          m_limits(request, clock, std::move(cancel), [this](http::Ending ending) { end(ending); })
    {
    }

    bool await_ready()
    {
        // A reply that has finished already will not signal it again, so it must be settled
        // without suspending. Size comes first, as a finished reply can be too large as well.
        if (tooLarge(*m_reply, m_maxBodyBytes)) {
            m_tooLarge = true;
            m_ending = http::Ending::answered;
        } else if (m_reply->isFinished()) {
            m_ending = http::Ending::answered;
        }
        return m_ending != http::Ending::pending;
    }

    void await_suspend(std::coroutine_handle<> handle)
    {
        m_handle = handle;
        // Receiver of all the connections below: destroying it cuts them together.
        m_context = std::make_unique<QObject>();
        QObject::connect(m_reply, &QNetworkReply::finished, m_context.get(),
                         [this] { end(http::Ending::answered); });
        QObject::connect(m_reply, &QObject::destroyed, m_context.get(),
                         [this] { end(http::Ending::abandoned); });
        QObject::connect(m_reply, &QNetworkReply::uploadProgress, m_context.get(),
                         [this] { m_limits.progress(); });
        QObject::connect(m_reply, &QNetworkReply::downloadProgress, m_context.get(),
                         [this] { m_limits.progress(); });
        // Counts as answered, not failed, so that the caller still gets the status along with the
        // mark that the body was too large.
        const auto checkSize = [this] {
            if (tooLarge(*m_reply, m_maxBodyBytes)) {
                m_tooLarge = true;
                end(http::Ending::answered);
            }
        };
        QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_context.get(), checkSize);
        QObject::connect(m_reply, &QNetworkReply::readyRead, m_context.get(), checkSize);
        // Comes last, since a cancelled token resumes the coroutine inside this call and the watch
        // may be gone afterwards.
        m_limits.start();
    }

    http::Ending await_resume() const { return m_ending; }
    bool bodyTooLarge() const { return m_tooLarge; }

    // Resumes the awaiting coroutine once the reply has ended.
    auto ended()
    {
        // Only refers to the watch, which therefore outlives the await and can still be asked for
        // bodyTooLarge().
        struct Awaiter {
            ReplyWatch& watch;
            bool await_ready() { return watch.await_ready(); }
            void await_suspend(std::coroutine_handle<> handle) { watch.await_suspend(handle); }
            http::Ending await_resume() const { return watch.await_resume(); }
        };
        return Awaiter{*this};
    }

private:
    void end(http::Ending ending)
    {
        // Later endings are ignored, so the coroutine is resumed once.
        if (m_ending != http::Ending::pending)
            return;
        m_ending = ending;
        // Signals and limits are cut before resuming, because the coroutine may run to its end
        // inside resume() and destroy this watch. Nothing may touch a member after that.
        m_context.reset();
        m_limits.stop();
        m_handle.resume();
    }

    QNetworkReply* m_reply;
    qint64 m_maxBodyBytes;
    http::ExchangeLimits m_limits;
    http::Ending m_ending = http::Ending::pending;
    bool m_tooLarge = false;
    std::coroutine_handle<> m_handle;
    std::unique_ptr<QObject> m_context;
};

QNetworkRequest networkRequest(const HttpRequest& request)
{
    QNetworkRequest result(request.url);
    // setRawHeader replaces an earlier value, so a name given twice is sent with the later one.
    for (const auto& [name, value] : request.headers)
        result.setRawHeader(name, value);
    // A redirect is not followed but comes back to the caller as its 3xx status. The attributes
    // below keep cache and cookie jar out of the exchange, whichever session is used.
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
        // Disconnected first, because abort() emits finished. Deletion is deferred, as this can
        // run inside one of the reply's own signals.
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

// The request is taken by value, so it lives in the coroutine across the suspension. The session
// and the clock are references and must outlive the exchange.
QCoro::Task<HttpResponse> performHttp(QNetworkAccessManager& session, HttpRequest request, Clock& clock,
                                      CancellationToken cancel)
{
    // Checked before sending, so a request cancelled beforehand never reaches the network.
    cancel.throwIfCancelled();
    QPointer<QNetworkReply> reply =
        session.sendCustomRequest(networkRequest(request), request.method, request.body);
    // Declared before the watch and so destroyed after it: the watch has let go of the reply by
    // the time it is aborted.
    std::unique_ptr<QNetworkReply, ReplyDeleter> owner(reply.data());
    ReplyWatch watch(reply, request, clock, cancel);
    const http::Ending ending = co_await watch.ended();
    // The reply is being destroyed by someone else, so the deleter must not touch it.
    if (ending == http::Ending::abandoned)
        owner.release();
    // The watch never reports Ending::failed, so the empty failure given here is not thrown.
    http::throwUnlessAnswered(ending, request, TransportError(TransportErrorKind::other, {}));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A finished reply without a status never got an HTTP answer. A 404 has one and is returned
    // below.
    if (!status.isValid())
        http::throwUnlessAnswered(http::Ending::failed, request,
                                  TransportError(http::transportKind(reply->error()), reply->errorString()));
    if (watch.bodyTooLarge()) {
        qCDebug(http::httpLog) << "answer too large:" << request.url.path();
        // The part of the body that did arrive is dropped, and the owner aborts the rest of the
        // transfer.
        co_return HttpResponse{status.toInt(), {}, true};
    }
    co_return HttpResponse{status.toInt(), reply->readAll()};
}

} // namespace olvarin
