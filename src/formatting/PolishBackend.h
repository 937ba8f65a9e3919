#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/HttpExchange.h"
#include "formatting/DeviceTokenFile.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace olvarin {

// What every client of the backend shares: the token rule, the version and
// user agent it sends, the registration exchange and the meaning of the
// backend's error codes.
namespace PolishBackend {

// The prefix of every token the backend issues.
inline constexpr QLatin1StringView tokenPrefix{"olv1_"};
inline constexpr qsizetype maximumTokenLength = 100;

// Begins with the prefix, at most 100 characters, no white space.
bool isToken(const QString& candidate);

// The application version when it is one to 32 of [0-9A-Za-z.+-], else "0.0.0".
QString appVersion();
QString sanitizedVersion(const QString& version);
QString userAgent();

// The user message for an error answer's body ({"error":{"code":...}}).
QString message(const QByteArray& body);

// The token of a successful registration answer (201 with a valid "token");
// throws EngineError with message(body) otherwise.
QString registrationToken(const HttpResponse& response);

// POST v1/devices, without authorisation.
HttpRequest registrationRequest(const QUrl& base);
// POST v1/polish with the device token as bearer token.
HttpRequest polishRequest(const QUrl& base, const QString& token, const QString& text,
                          const QStringList& vocabulary);

// Registers the device, or joins the registration already running for the
// same token file and backend, and saves the new token. Registrations are
// serialised in the process so that concurrent callers share one token. The
// exchange is aborted when every waiter has left through its token.
QCoro::Task<QString> sharedRegistration(QUrl base, QNetworkAccessManager& session, DeviceTokenFile tokenFile,
                                        Clock& clock, CancellationToken cancel = {});

// The stored token, or a new one from a registration. With a refused token,
// only that token is replaced: when the file already holds another one (a
// client refused at the same time renewed it), that one is returned, so
// clients refused together register once and keep one identity; otherwise
// the file is cleared and the device registers anew.
QCoro::Task<QString> deviceToken(QUrl base, QNetworkAccessManager& session, DeviceTokenFile tokenFile,
                                 std::optional<QString> refused, Clock& clock, CancellationToken cancel = {});

} // namespace PolishBackend
} // namespace olvarin
