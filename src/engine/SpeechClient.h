#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace olvarin {

// One recording to text, through the chat-completions interface of a local
// speech server: the WAV file goes up base64-encoded as an audio part of a
// user message and the transcript is cut out of the first choice's content.
// Stateless; any number of calls may run at once.
class SpeechClient {
public:
    // Reads, encodes and parses off the main thread; resumes on the caller's
    // thread. Fails with CancellationError when the token is cancelled, an
    // EngineError for an unreadable recording or a bad answer, or a
    // TransportError when no HTTP response arrived within the time limit.
    // An answer body beyond the limit is an unexpected response.
    static QCoro::Task<QString> transcribe(QString recording, QUrl endpoint, QString model,
                                           std::optional<QString> key, std::optional<QString> context,
                                           QNetworkAccessManager& session, Clock& clock,
                                           CancellationToken token = {},
                                           std::chrono::milliseconds timeLimit = requestTime);

    // The transcript from an answer body, or an EngineError.
    static QString parse(const QByteArray& body);

    // The compact JSON request body for the recording's bytes.
    static QByteArray requestBody(const QByteArray& recording, const QString& model,
                                  const std::optional<QString>& context);

    // A session for a server on this machine: no proxy, no cache, no
    // cookies, and redirects are handed back instead of followed.
    static std::unique_ptr<QNetworkAccessManager> localSession();

    // The whole request, the model's run included, and an answer far larger
    // than the transcript of the longest recording could be.
    static constexpr std::chrono::milliseconds requestTime{std::chrono::seconds(180)};
    static constexpr qint64 answerBytes = 1 << 20;
};

} // namespace olvarin
