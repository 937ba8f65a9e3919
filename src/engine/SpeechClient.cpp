/*
 * Turns a recording into text with one POST to a local speech server. transcribe() runs the steps
 * in order: a background task reads the file and builds the body, performHttp() exchanges it, and
 * a second background task parses the answer. The file and JSON work stays off the caller's thread
 * because recordings can be large. localSession() makes a network session suited to such a server,
 * but transcribe() uses whatever session it is given.
 */
#include "engine/SpeechClient.h"

#include "core/BlockingWork.h"
#include "core/BoundedFile.h"
#include "core/HttpExchange.h"
#include "core/Json.h"
#include "core/Text.h"
#include "engine/EngineMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace olvarin {

namespace {

const QString transcriptMarker = QStringLiteral("<asr_text>");
const QString endMarker = QStringLiteral("<|im_end|>");

// Keeps nothing: the local server has no business setting cookies.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

QByteArray readRecording(const QString& path)
{
    // Both ways to fail end in the same sentence: a read error brings its own reason, and an
    // absent result is reported as a missing file.
    const auto couldNotOpen = [&](const QString& reason) {
        return EngineError(
            QStringLiteral("The file “%1” couldn’t be opened: %2.").arg(QFileInfo(path).fileName(), reason));
    };
    std::optional<QByteArray> bytes;
    try {
        bytes = readBoundedFile(path, fileLimits::recording);
    } catch (const FileReadError& failure) {
        throw couldNotOpen(QString::fromLocal8Bit(failure.what()));
    }
    if (!bytes)
        throw couldNotOpen(QStringLiteral("No such file or directory"));
    return *std::move(bytes);
}

QString trimWhiteSpace(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Works on single UTF-16 units from both ends. Text of white space alone leaves begin equal to
    // end and gives an empty string, which parse() reports as no speech.
    while (begin < end && text::isWhiteSpace(text.at(begin).unicode()))
        ++begin;
    while (end > begin && text::isWhiteSpace(text.at(end - 1).unicode()))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QByteArray SpeechClient::requestBody(const QByteArray& recording, const QString& model,
                                     const std::optional<QString>& context)
{
    // Written by hand around the audio: the base64 text needs no escaping,
    // and a few megabytes should not pass through a JSON tree.
    const QByteArray audio = recording.toBase64();
    QByteArray body;
    // Base64 makes 4 characters of every 3 bytes, so 3,000,000 bytes of audio become 4,000,000.
    // The extra 512 covers the fixed text and a short context; a longer one just makes the array
    // grow.
    body.reserve(audio.size() + 512);
    body += "{\"model\":";
    // The model name and the context are free text and go through writeJson() for quoting and
    // escaping, unlike the literals around them.
    body += writeJson(JsonValue(model));
    body += ",\"messages\":[";
    // An empty context is treated like an absent one, so no blank system message is sent.
    if (context && !context->isEmpty()) {
        body += writeJson(JsonValue(JsonValue::Object{{QStringLiteral("role"), JsonValue("system")},
                                                      {QStringLiteral("content"), JsonValue(*context)}}));
        body += ',';
    }
    body += "{\"role\":\"user\",\"content\":[{\"type\":\"input_audio\",\"input_audio\":{\"data\":\"";
    body += audio;
    body += "\",\"format\":\"wav\"}}]}],\"temperature\":0,\"seed\":42,\"max_tokens\":1024,\"cache_prompt\":"
            "false}";
    return body;
}

QString SpeechClient::parse(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw EngineError(engineMessages::unexpectedResponse());
    const QJsonValue choices = document.object().value(QStringLiteral("choices"));
    if (!choices.isArray() || choices.toArray().isEmpty())
        throw EngineError(engineMessages::unexpectedResponse());
    QStringList contents;
    for (const QJsonValue& choice : choices.toArray()) {
        const QJsonValue message = choice.toObject().value(QStringLiteral("message"));
        const QJsonValue content = message.toObject().value(QStringLiteral("content"));
        // Every choice must be well formed, though only the first is used: one bad entry rejects
        // the whole answer.
        if (!choice.isObject() || !message.isObject() || !content.isString())
            throw EngineError(engineMessages::unexpectedResponse());
        contents.append(content.toString());
    }

    QString text = contents.first();
    // The text after the last marker counts: "a<asr_text> Hello<|im_end|>" ends as "Hello".
    // Without a marker the whole content is taken as the transcript.
    const qsizetype marker = text.lastIndexOf(transcriptMarker);
    if (marker >= 0)
        text = text.mid(marker + transcriptMarker.size());
    text.remove(endMarker);
    text = trimWhiteSpace(text);
    if (text.isEmpty())
        throw EngineError(engineMessages::noSpeech());
    return text;
}

std::unique_ptr<QNetworkAccessManager> SpeechClient::localSession()
{
    auto session = std::make_unique<QNetworkAccessManager>();
    session->setProxy(QNetworkProxy::NoProxy);
    session->setCache(nullptr);
    // The session takes ownership of the jar, so it must not be deleted elsewhere.
    session->setCookieJar(new NoCookies(session.get()));
    // A redirect comes back as a plain 3xx answer, which transcribe() then refuses, so the
    // recording is not sent on to another address.
    session->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    session->setStrictTransportSecurityEnabled(false);
    return session;
}

QCoro::Task<QString> SpeechClient::transcribe(QString recording, QUrl endpoint, QString model,
                                              std::optional<QString> key, std::optional<QString> context,
                                              QNetworkAccessManager& session, Clock& clock,
                                              CancellationToken token, std::chrono::milliseconds timeLimit)
{
    // The strings, the endpoint and the token are held by value and last as long as the task. The
    // session and the clock are references and must outlive it.
    token.throwIfCancelled();
    // Tasks are made before they are awaited throughout: GCC 12 may destroy
    // temporaries of a co_await expression twice.
    auto encoding = runInBackground(
        [recording, model, context] { return requestBody(readRecording(recording), model, context); });
    const QByteArray body = co_await std::move(encoding);
    // Cancelling does not interrupt the encoding; it is noticed here, before anything is sent.
    token.throwIfCancelled();

    HttpRequest request{.url = endpoint,
                        .method = "POST",
                        .headers = {{"Content-Type", "application/json"}},
                        .body = body,
                        .timeout = timeLimit,
                        .idleTimeout = false,
                        .maxBodyBytes = answerBytes};
    if (key)
        request.headers.append({"Authorization", "Bearer " + key->toUtf8()});

    auto sending = performHttp(session, std::move(request), clock, token);
    const HttpResponse reply = co_await std::move(sending);
    // The status is judged before the size, so an oversized error answer is reported as a failed
    // transcription, not as an unexpected response.
    if (reply.status < 200 || reply.status > 299)
        throw EngineError(engineMessages::couldNotTranscribe());
    if (reply.bodyTooLarge)
        throw EngineError(engineMessages::unexpectedResponse());
    // The task holds its own handle on the answer's bytes and refers to nothing in this coroutine.
    auto parsing = runInBackground([answer = reply.body] { return parse(answer); });
    co_return co_await std::move(parsing);
}

} // namespace olvarin
