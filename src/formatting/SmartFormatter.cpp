/*
 * Obtains a credential through one shared start-up, then uses it to polish transcripts, falling
 * back to the original text with a note when a request or its answer fails. Start-up outcomes are
 * published as state, while a formatting failure changes that state only when the backend token
 * has been lost. Work remembers the generation it began in and compares it after waiting, so
 * results that outlive a shutdown are dropped. Backend requests and registrations also register a
 * cancellation source, through which a shutdown can stop them. A successful start-up has to come
 * before formatting, and again after each shutdown.
 */
#include "formatting/SmartFormatter.h"

#include "core/EngineError.h"
#include "core/Json.h"
#include "core/Settings.h"
#include "formatting/FormattingLog.h"
#include "formatting/FormattingPolicy.h"
#include "formatting/PolishBackend.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

// Tasks are awaited through named locals: GCC 12 may destroy the temporaries
// of a co_await expression twice when the awaited task ends in an exception.

namespace olvarin {

namespace {

const QString originalKept = QStringLiteral("Original kept");
const QString originalKeptPrefix = QStringLiteral("Original kept · ");

QString unreachableMessage(const QString& serviceName)
{
    return QStringLiteral("Can’t reach ") + serviceName +
           QStringLiteral(". Check your connection, then retry.");
}

} // namespace

QUrl SmartFormatter::defaultDirectEndpoint()
{
    return QUrl(QStringLiteral("https://api.groq.com/openai/v1/"));
}

// A session passed in is not owned and must outlive the formatter. m_session may refer to
// *m_ownSession here because m_ownSession is declared, and therefore initialised, before it.
SmartFormatter::SmartFormatter(Settings& defaults, Clock& clock, PolishService service,
                               DeviceTokenFile tokenFile, QNetworkAccessManager* session, QUrl directEndpoint,
                               QObject* parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock),
      m_ownSession(session ? nullptr : makeBackendSession()), m_session(session ? *session : *m_ownSession),
      m_service(std::move(service)), m_tokenFile(std::move(tokenFile)), m_endpoint(std::move(directEndpoint)),
      m_enabled(defaults.boolOr(enabledKey, true))
{
    QObject::connect(&m_defaults, &Settings::valueChanged, this, [this](const QString& key) {
        if (key != enabledKey)
            return;
        const bool enabled = m_defaults.boolOr(enabledKey, true);
        if (enabled != m_enabled) {
            m_enabled = enabled;
            emit enabledChanged();
        }
    });
}

SmartFormatter::~SmartFormatter()
{
    // Suspended start-ups and requests resume, see the new generation and end.
    shutdown();
}

QString SmartFormatter::serviceName() const
{
    return m_service.kind() == PolishService::Kind::groqDirect ? QStringLiteral("Groq")
                                                               : QStringLiteral("Polish");
}

void SmartFormatter::setState(State state)
{
    if (state.status == m_state.status && state.message == m_state.message)
        return;
    // The new state is in place before the signal, so that handlers read the new values.
    m_state = std::move(state);
    emit stateChanged();
}

void SmartFormatter::setEnabled(bool enabled)
{
    const bool changed = enabled != m_enabled;
    // Set before the setting is written, so that the valueChanged handler finds no difference and
    // enabledChanged is emitted once, below.
    m_enabled = enabled;
    m_defaults.setValue(enabledKey, enabled);
    if (changed)
        emit enabledChanged();
    // Switching on starts nothing by itself: prepare has to be called again.
    if (!enabled)
        shutdown();
}

QCoro::Task<void> SmartFormatter::prepare(QString root, bool forComparison, CancellationToken cancel)
{
    if (!m_enabled && !forComparison)
        co_return;
    // An unavailable state passes this check, so calling prepare again is how a failed start-up is
    // retried.
    if (m_state.status == Status::ready && (m_deviceToken || m_apiKey))
        co_return;
    if (const std::shared_ptr<Startup> running = m_startup) {
        // Joining callers only wait: their cancellation does not stop the start-up.
        auto finished = running->finished.wait();
        co_await finished;
        co_return;
    }
    const QUuid generation = m_generation.current();
    const auto startup = std::make_shared<Startup>();
    m_startup = startup;
    // The first caller owns the start-up: raising its token stops the work for those who joined as
    // well. The callback holds the shared Startup, not the formatter.
    const quint64 link = cancel.onCancel([startup] { startup->cancel.cancel(); });
    // Not awaited: a QCoro task runs at once up to its first suspension and goes on without its
    // Task object. If it ends before the wait below, the outcome is already set and the wait
    // returns immediately.
    runStartup(startup, std::move(root), generation);
    auto finished = startup->finished.wait();
    co_await finished;
    cancel.removeCallback(link);
    // A shutdown during the wait may have been followed by another prepare, whose Startup must not
    // be cleared here.
    if (m_generation.isCurrent(generation) && m_startup == startup)
        m_startup.reset();
}

QCoro::Task<void> SmartFormatter::runStartup(std::shared_ptr<Startup> startup, QString root, QUuid generation)
{
    auto connecting = connectService(std::move(root), generation, startup->cancel.token());
    co_await connecting;
    // Set after failures too, since connectService turns them into a state; true means only that
    // the start-up ended. Without it every waiting prepare would hang.
    startup->finished.setValue(true);
}

QCoro::Task<void> SmartFormatter::connectService(QString root, QUuid generation, CancellationToken cancel)
{
    if (!m_generation.isCurrent(generation) || cancel.isCancelled())
        co_return;
    setState({Status::starting, {}});
    std::exception_ptr failure;
    try {
        cancel.throwIfCancelled();
        switch (m_service.kind()) {
        case PolishService::Kind::backend:
            if (const auto stored = m_tokenFile.load()) {
                // A stored token is trusted without asking the backend.
                m_deviceToken = *stored;
                setState({Status::ready, {}});
                co_return;
            } else {
                auto registration = registerDevice(m_service.baseUrl(), std::nullopt, cancel);
                const QString token = co_await registration;
                if (m_generation.isCurrent(generation)) {
                    m_deviceToken = token;
                    setState({Status::ready, {}});
                }
            }
            break;
        case PolishService::Kind::groqDirect: {
            auto connecting = connectDirect(std::move(root), generation, cancel);
            co_await connecting;
            break;
        }
        case PolishService::Kind::unconfigured:
            throw EngineError(QStringLiteral("Polish isn’t set up in this build."));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure from before a shutdown stops here. Going on would erase credentials a newer
    // start-up may have stored and replace its state.
    if (!failure || !m_generation.isCurrent(generation))
        co_return;
    m_apiKey.reset();
    m_deviceToken.reset();
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError&) {
        setState(State::unavailable(unreachableMessage(serviceName())));
    } catch (const CancellationError&) {
        // The start-up was stopped while it waited for the network.
        setState(State::unavailable(unreachableMessage(serviceName())));
    } catch (const EngineError& error) {
        setState(State::unavailable(error.message()));
    } catch (const std::exception& error) {
        setState(State::unavailable(QString::fromUtf8(error.what())));
    }
}

// Runs work under a source of its own, which both the caller's token and shutdown can raise, and
// counts it in m_inFlight meanwhile. work is held by value in this coroutine's frame, so what it
// captured, such as the request, lives until the awaited task ends.
template <typename T, typename Work>
QCoro::Task<T> SmartFormatter::tracked(Work work, CancellationToken cancel)
{
    cancel.throwIfCancelled();
    const QUuid generation = m_generation.current();
    const QUuid id = QUuid::createUuid();
    const auto source = std::make_shared<CancellationSource>();
    m_inFlight.emplace(id, source);
    const quint64 link = cancel.onCancel([source] { source->cancel(); });
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        auto running = work(source->token());
        result = co_await running;
    } catch (...) {
        // The exception is kept and rethrown later so that success and failure share one clean-up.
        failure = std::current_exception();
    }
    cancel.removeCallback(link);
    // Erasing by id does nothing when shutdown has already emptied the map.
    m_inFlight.erase(id);
    if (failure)
        std::rethrow_exception(failure);
    // Cancellation wins over an answer that arrived at the same time, but an error from the work
    // has already been rethrown above.
    cancel.throwIfCancelled();
    // An answer that arrives after a shutdown is never used.
    m_generation.check(generation);
    co_return std::move(*result);
}

QCoro::Task<HttpResponse> SmartFormatter::send(HttpRequest request, CancellationToken cancel)
{
    auto exchange = tracked<HttpResponse>(
        [this, request = std::move(request)](CancellationToken token) {
            return performHttp(m_session, request, m_clock, token);
        },
        cancel);
    co_return co_await exchange;
}

QCoro::Task<QString> SmartFormatter::registerDevice(QUrl base, std::optional<QString> refused,
                                                    CancellationToken cancel)
{
    auto registration = tracked<QString>(
        [this, base, refused](CancellationToken token) {
            return PolishBackend::deviceToken(base, m_session, m_tokenFile, refused, m_clock, token);
        },
        cancel);
    co_return co_await registration;
}

// Sends at most two polish requests with one registration between them: a first 401 renews the
// token and repeats the request, while a second 401 falls through to the error message at the end.
// Failures are thrown, and format turns them into notes.
QCoro::Task<QString> SmartFormatter::backendPolish(QString text, QStringList vocabulary, QUrl base,
                                                   CancellationToken cancel)
{
    const auto unavailable = [] {
        return EngineError(QStringLiteral("Polish isn’t available right now. Try again later."));
    };
    if (!m_deviceToken)
        throw unavailable();
    bool renewalAllowed = true;
    for (;;) {
        auto exchange = send(PolishBackend::polishRequest(base, *m_deviceToken, text, vocabulary), cancel);
        const HttpResponse response = co_await exchange;
        if (response.status == 401 && renewalAllowed) {
            qCDebug(formattingLog) << "device token refused; registering again";
            // The token stays empty while the device registers. If that fails it remains empty,
            // which tells format that the credential is gone; meanwhile, new format calls keep
            // their original text as not ready.
            const QString refused = *std::exchange(m_deviceToken, std::nullopt);
            auto registration = registerDevice(base, refused, cancel);
            m_deviceToken = co_await registration;
            if (!m_deviceToken)
                throw unavailable();
            renewalAllowed = false;
            continue;
        }
        if (response.status == 200) {
            if (response.bodyTooLarge)
                throw EngineError(QStringLiteral("Polish returned an unreadable response."));
            const QJsonDocument document = QJsonDocument::fromJson(response.body);
            // For malformed JSON or an array, object() is empty and the lookup gives an undefined
            // value, so these cases end in the same error as a missing "text".
            const QJsonValue polished = document.object().value(QStringLiteral("text"));
            if (!document.isObject() || !polished.isString())
                throw EngineError(QStringLiteral("Polish returned an unreadable response."));
            // The answer is checked against the original text and the vocabulary; without an
            // accepted text the original is kept.
            if (auto accepted = FormattingPolicy::validate(polished.toString(), text, vocabulary))
                co_return *accepted;
            throw EngineError(
                QStringLiteral("Original kept · Polish changed protected details or was incomplete."));
        }
        throw EngineError(PolishBackend::message(response.body));
    }
}

QCoro::Task<SmartFormatter::Result> SmartFormatter::format(QString text, QStringList vocabulary,
                                                           bool forComparison, CancellationToken cancel)
{
    cancel.throwIfCancelled();
    if (!m_enabled && !forComparison)
        co_return Result{text, std::nullopt};
    if (m_state.status != Status::ready || (!m_deviceToken && !m_apiKey))
        co_return Result{text, originalKeptPrefix + serviceName() +
                                   QStringLiteral(" isn’t ready. Check Settings.")};
    // The limit counts UTF-8 bytes, not characters: 3000 letters "é" make exactly 6000 bytes and
    // pass, 3001 make 6002 and are kept as they are.
    if (text.toUtf8().size() > maximumTranscriptBytes)
        co_return Result{text, originalKeptPrefix +
                                   QStringLiteral("This transcript is too long for smart formatting.")};

    const QUuid generation = m_generation.current();
    const bool backendMode = m_service.kind() == PolishService::Kind::backend;
    std::exception_ptr failure;
    try {
        auto polishing = backendMode ? backendPolish(text, vocabulary, m_service.baseUrl(), cancel)
                                     : directPolish(text, vocabulary, cancel);
        QString polished = co_await polishing;
        co_return Result{std::move(polished), std::nullopt};
    } catch (...) {
        failure = std::current_exception();
    }
    // These two checks come before any note or state change. A cancelled or voided call therefore
    // ends in an exception and cannot overwrite the state that shutdown, or a start-up after it,
    // has set.
    cancel.throwIfCancelled();
    m_generation.check(generation);

    QString note;
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        throw;
    } catch (const TransportError&) {
        // An empty token means that its renewal failed, so the formatter stops being ready. With
        // the token still held, a lost connection costs only this transcript and the next call
        // tries again.
        if (backendMode && !m_deviceToken)
            setState(State::unavailable(unreachableMessage(serviceName())));
        note =
            serviceName() + QStringLiteral(" didn’t respond. Check your internet connection or try again.");
    } catch (const EngineError& error) {
        if (backendMode && !m_deviceToken)
            setState(State::unavailable(error.message()));
        note = error.message();
    } catch (...) {
        if (backendMode && !m_deviceToken)
            setState(
                State::unavailable(QStringLiteral("Polish isn’t available right now. Try again later.")));
        note = serviceName() + QStringLiteral(" returned an unreadable response.");
    }
    // Some messages already carry the prefix, such as the one for protected details, and must not
    // get it twice. "Polish didn’t respond…" becomes "Original kept · Polish didn’t respond…".
    if (!note.startsWith(originalKept))
        note = originalKeptPrefix + note;
    qCDebug(formattingLog) << "original kept:" << note;
    co_return Result{text, note};
}

void SmartFormatter::shutdown()
{
    // Renewed before anything is cancelled, because cancelling can resume waiting coroutines right
    // inside cancel(), and they must already find their generation outdated.
    m_generation.renew();
    if (const auto startup = std::exchange(m_startup, nullptr))
        startup->cancel.cancel();
    // The map is moved out first: a coroutine resumed by cancel() erases its own entry from
    // m_inFlight, which would otherwise invalidate this loop's iterator.
    const auto inFlight = std::exchange(m_inFlight, {});
    for (const auto& [id, source] : inFlight)
        source->cancel();
    m_apiKey.reset();
    m_deviceToken.reset();
    setState({Status::off, {}});
}

} // namespace olvarin
