/*
 * Builds the backend's requests, reads its answers and makes sure that a device token is at hand.
 * A token comes from the token file if one is usable there, and otherwise from a registration over
 * the network. Callers that need a registration for the same file and backend at the same time
 * share a single one through a map that lives as long as the process. The registration runs
 * detached from its callers: it saves the token, leaves the map and then settles the outcome they
 * wait on.
 */
#include "formatting/PolishBackend.h"

#include "core/EngineError.h"
#include "core/Json.h"
#include "core/Text.h"
#include "formatting/FormattingLog.h"
#include "formatting/FormattingPolicy.h"
#include "formatting/PolishService.h"
#include "formatting/SharedOutcome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <map>

namespace olvarin::PolishBackend {

namespace {

const QByteArray jsonType = "application/json";

QList<QPair<QByteArray, QByteArray>> commonHeaders()
{
    return {
        {"Content-Type", jsonType},
        {"Accept", jsonType},
        {"User-Agent", userAgent().toUtf8()},
    };
}

// The exchange has a cancellation source of its own, apart from the callers' tokens, so one caller
// giving up does not end the registration for the others.
struct PendingRegistration {
    SharedOutcome<QString> outcome;
    CancellationSource exchange;
};

// The registrations running in this process, by token file and backend.
std::map<std::pair<QString, QString>, std::shared_ptr<PendingRegistration>>& pendingRegistrations()
{
    // No lock guards the map, so all registrations have to run on one thread.
    static std::map<std::pair<QString, QString>, std::shared_ptr<PendingRegistration>> pending;
    return pending;
}

// Nobody awaits this task, so it owns copies of what it needs across the suspension. The session
// and the clock are references and must outlive it.
QCoro::Task<void> runRegistration(std::pair<QString, QString> key,
                                  std::shared_ptr<PendingRegistration> pending, QUrl base,
                                  QNetworkAccessManager& session, DeviceTokenFile tokenFile, Clock& clock)
{
    try {
        auto exchange = performHttp(session, registrationRequest(base), clock, pending->exchange.token());
        const HttpResponse response = co_await exchange;
        const QString token = registrationToken(response);
        tokenFile.save(token);
        qCDebug(formattingLog) << "device registered";
        // The token is saved and the entry removed before the waiters hear of it. A caller that
        // asks again on waking then finds the stored token and does not join a registration that
        // is already over.
        pendingRegistrations().erase(key);
        pending->outcome.setValue(token);
    } catch (...) {
        // An exception would reach no one from a detached task, so it is handed to the waiters.
        // Removing the entry lets the next call try afresh.
        pendingRegistrations().erase(key);
        pending->outcome.setError(std::current_exception());
    }
}

} // namespace

// Applied to what the backend sends, before it is stored or placed in an Authorization header. A
// token of exactly the maximum length is accepted.
bool isToken(const QString& candidate)
{
    if (!candidate.startsWith(tokenPrefix))
        return false;
    if (text::graphemeCount(candidate) > maximumTokenLength)
        return false;
    for (const char32_t c : text::codePoints(candidate)) {
        if (text::isWhiteSpace(c))
            return false;
    }
    return true;
}

// The whole text must match, since it goes into a header: "1.4.0-beta+2" is kept, while "1.4 beta"
// has a space and becomes "0.0.0".
QString sanitizedVersion(const QString& version)
{
    const auto pattern = text::Regex::compile(QStringLiteral("[0-9A-Za-z.+\\-]{1,32}"));
    if (pattern && pattern->matchesWhole(version))
        return version;
    return QStringLiteral("0.0.0");
}

QString appVersion()
{
    return sanitizedVersion(QStringLiteral(OLVARIN_APP_VERSION));
}

QString userAgent()
{
    return QStringLiteral("Olvarin/") + appVersion() + QStringLiteral(" (macOS)");
}

QString message(const QByteArray& body)
{
    static const std::map<QString, QString> messages = {
        {QStringLiteral("device_limit"), QStringLiteral("You’ve reached today’s Polish limit.")},
        {QStringLiteral("busy"), QStringLiteral("Polish is at capacity today. Try again tomorrow.")},
        {QStringLiteral("upstream_rate_limited"), QStringLiteral("Polish is busy. Try again shortly.")},
        {QStringLiteral("upstream_timeout"), QStringLiteral("Polish took too long. Try again.")},
        {QStringLiteral("incomplete"), QStringLiteral("Polish changed protected details or was incomplete.")},
        {QStringLiteral("text_too_long"),
         QStringLiteral("This transcript is too long for smart formatting.")},
        {QStringLiteral("registration_limit"),
         QStringLiteral("Too many new installs from this network today. Try again tomorrow.")},
    };
    // A body that is not JSON needs no test of its own: it gives an empty document, the lookups
    // find nothing and the general text is returned. An unknown code ends there too, so the
    // backend's own wording is never shown.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue error = document.object().value(QStringLiteral("error"));
    const QJsonValue code = error.toObject().value(QStringLiteral("code"));
    if (document.isObject() && error.isObject() && code.isString()) {
        const auto found = messages.find(code.toString());
        if (found != messages.end())
            return found->second;
    }
    return QStringLiteral("Polish isn’t available right now. Try again later.");
}

// Only status 201 with a well-formed token counts. Anything else throws, with the text that
// message() finds for the body.
QString registrationToken(const HttpResponse& response)
{
    if (response.status == 201) {
        const QJsonDocument document = QJsonDocument::fromJson(response.body);
        const QJsonValue token = document.object().value(QStringLiteral("token"));
        if (document.isObject() && token.isString() && isToken(token.toString()))
            return token.toString();
    }
    throw EngineError(message(response.body));
}

HttpRequest registrationRequest(const QUrl& base)
{
    HttpRequest request;
    request.url = PolishService::appendingPath(base, QStringLiteral("v1/devices"));
    request.method = "POST";
    request.headers = commonHeaders();
    const JsonValue body(JsonValue::Object{
        {QStringLiteral("platform"), QStringLiteral("macos")},
        {QStringLiteral("appVersion"), appVersion()},
    });
    request.body = writeJson(body, {.pretty = false, .escapeSlashes = false});
    return request;
}

HttpRequest polishRequest(const QUrl& base, const QString& token, const QString& text,
                          const QStringList& vocabulary)
{
    HttpRequest request;
    request.url = PolishService::appendingPath(base, QStringLiteral("v1/polish"));
    request.method = "POST";
    request.headers = commonHeaders();
    request.headers.append({"Authorization", "Bearer " + token.toUtf8()});
    JsonValue::Array entries;
    // The same cleaned list is used by FormattingPolicy::validate(), so the reply is judged by the
    // entries that were sent.
    for (const QString& entry : FormattingPolicy::vocabularyList(vocabulary))
        entries.emplace_back(entry);
    const JsonValue body(JsonValue::Object{
        {QStringLiteral("text"), text},
        {QStringLiteral("vocabulary"), std::move(entries)},
    });
    request.body = writeJson(body, {.pretty = false, .escapeSlashes = false});
    return request;
}

QCoro::Task<QString> sharedRegistration(QUrl base, QNetworkAccessManager& session, DeviceTokenFile tokenFile,
                                        Clock& clock, CancellationToken cancel)
{
    cancel.throwIfCancelled();
    const auto key = std::make_pair(tokenFile.path(), base.toString());
    std::shared_ptr<PendingRegistration> pending;
    if (const auto found = pendingRegistrations().find(key); found != pendingRegistrations().end()) {
        pending = found->second;
        qCDebug(formattingLog) << "joining the registration in progress";
    } else {
        pending = std::make_shared<PendingRegistration>();
        // The entry has to be in the map before the registration starts. A QCoro task runs at
        // once, and if it finished without suspending, its erase would come first and leave a dead
        // entry behind.
        pendingRegistrations().emplace(key, pending);
        // The outcome belongs to the registration and holds this callback; a shared pointer here
        // would make the registration keep itself alive.
        std::weak_ptr<PendingRegistration> weak = pending;
        pending->outcome.onWaiterLeft([weak] {
            const auto registration = weak.lock();
            // Once the last waiter has left, nobody wants the token, and the exchange is
            // cancelled. runRegistration() then removes the entry on its error path.
            if (registration && registration->outcome.waiterCount() == 0)
                registration->exchange.cancel();
        });
        runRegistration(key, pending, base, session, tokenFile, clock);
    }
    // The local pointer keeps the outcome alive even if the registration is already over and gone
    // from the map.
    auto outcome = pending->outcome.wait(cancel);
    co_return co_await outcome;
}

QCoro::Task<QString> deviceToken(QUrl base, QNetworkAccessManager& session, DeviceTokenFile tokenFile,
                                 std::optional<QString> refused, Clock& clock, CancellationToken cancel)
{
    // A stored token is used unless it is the very one that was refused. If the file already holds
    // a newer token, for instance from another call's registration, that one is returned and no
    // new registration is made.
    if (auto stored = tokenFile.load(); stored && stored != refused)
        co_return *stored;
    if (refused)
        tokenFile.clear();
    auto registration = sharedRegistration(base, session, tokenFile, clock, cancel);
    co_return co_await registration;
}

} // namespace olvarin::PolishBackend
