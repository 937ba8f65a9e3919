/*
 * Builds complete HTTP requests without sending them. Each gets its address from the base URL and
 * its bearer token from the caller, so a request can be built afresh with another token. An upload
 * carries JSON metadata and the audio in one multipart body held in memory; a correction carries
 * JSON alone, and a deletion has no body.
 */
#include "ImprovementSharing.h"

#include "core/EngineError.h"
#include "core/Json.h"
#include "core/Localization.h"
#include "core/Uuid.h"
#include "formatting/PolishBackend.h"
#include "formatting/PolishService.h"

#include <QFile>

// The three requests of the sharing exchanges with the backend.
namespace olvarin {

namespace {

const QByteArray crlf = "\r\n";

QList<QPair<QByteArray, QByteArray>> commonHeaders(const QString& token)
{
    return {
        {"Authorization", "Bearer " + token.toUtf8()},
        {"User-Agent", PolishBackend::userAgent().toUtf8()},
    };
}

QByteArray metadata(const ImprovementSharing::Take& take, const QString& uiLanguage)
{
    JsonValue::Object object{
        {QStringLiteral("kind"), rawValue(take.kind)},
        {QStringLiteral("consentVersion"), ImprovementSharing::consentVersion},
        {QStringLiteral("appVersion"), PolishBackend::appVersion()},
        {QStringLiteral("uiLanguage"), uiLanguage},
        {QStringLiteral("recognizedText"), take.recognized},
    };
    // An absent prompt or final text leaves its member out altogether, so the backend can tell it
    // from an empty one.
    if (take.prompt)
        object.emplace_back(QStringLiteral("promptText"), *take.prompt);
    if (take.finalText)
        object.emplace_back(QStringLiteral("finalText"), *take.finalText);
    return writeJson(JsonValue(std::move(object)), {.pretty = false, .escapeSlashes = false});
}

// One part: its boundary line, headers, an empty line, the content and CRLF.
void appendPart(QByteArray& body, const QByteArray& boundary, const QByteArray& disposition,
                const QByteArray& type, const QByteArray& content)
{
    body += "--" + boundary + crlf;
    body += "Content-Disposition: form-data; " + disposition + crlf;
    body += "Content-Type: " + type + crlf + crlf;
    body += content;
    // This CRLF belongs to the delimiter that follows, not to the content, so the audio arrives
    // with its exact bytes.
    body += crlf;
}

} // namespace

QString ImprovementSharing::currentUiLanguage()
{
    // Without a shared Localization the answer is "en".
    const bool burmese = Localization::shared() && Localization::shared()->isBurmese();
    return burmese ? QStringLiteral("my") : QStringLiteral("en");
}

// The default for uiLanguage is evaluated on the calling thread, so a caller on a worker thread
// must pass a value obtained earlier on the main thread.
HttpRequest ImprovementSharing::uploadRequest(const Take& take, const QUrl& base, const QString& token,
                                              const QString& uiLanguage)
{
    QFile file(take.audio);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("The recording to share could not be read."));
    const QByteArray audio = file.readAll();
    // readAll() returns whatever it got before an error, so without this check a truncated
    // recording would be uploaded as if whole.
    if (file.error() != QFileDevice::NoError)
        throw EngineError(QStringLiteral("The recording to share could not be read."));

    // A fresh UUID makes it practically impossible for the boundary to occur inside the audio, so
    // the content is not searched for it.
    const QByteArray boundary = "olvarin-" + uuidText(newUuid()).toLatin1();
    const QByteArray json = metadata(take, uiLanguage);
    QByteArray body;
    // The boundary appears three times and the fixed text around it takes 195 bytes, so the
    // reserve covers the whole body and appending a long take never forces a reallocation.
    body.reserve(json.size() + audio.size() + 4 * boundary.size() + 256);
    appendPart(body, boundary, R"(name="metadata")", "application/json", json);
    appendPart(body, boundary, R"(name="audio"; filename="take.wav")", "audio/wav", audio);
    // The two trailing hyphens mark the end of the multipart body; without them a reader would
    // expect another part.
    body += "--" + boundary + "--" + crlf;

    HttpRequest request;
    request.url = PolishService::appendingPath(base, QStringLiteral("v1/recordings"));
    request.method = "POST";
    request.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
    request.headers.append(commonHeaders(token));
    request.body = std::move(body);
    request.timeout = uploadTimeout;
    return request;
}

HttpRequest ImprovementSharing::correctionRequest(const QUrl& base, const QString& token,
                                                  const QString& recording, const QString& text)
{
    HttpRequest request;
    // Ids accepted by isRecordingId() pass through the encoding unchanged; in others a slash would
    // become %2F and so could not add a path segment.
    request.url = PolishService::appendingPath(
        base, QStringLiteral("v1/recordings/") + QString::fromLatin1(QUrl::toPercentEncoding(recording)));
    request.method = "PATCH";
    request.headers = {{"Content-Type", "application/json"}};
    request.headers.append(commonHeaders(token));
    request.body = writeJson(JsonValue(JsonValue::Object{{QStringLiteral("correctedText"), text}}),
                             {.pretty = false, .escapeSlashes = false});
    request.timeout = requestTimeout;
    return request;
}

// Uses the upload's path with another method. No recording is named, so the token is what tells
// the backend whose recordings to delete.
HttpRequest ImprovementSharing::deletionRequest(const QUrl& base, const QString& token)
{
    HttpRequest request;
    request.url = PolishService::appendingPath(base, QStringLiteral("v1/recordings"));
    request.method = "DELETE";
    request.headers = commonHeaders(token);
    request.timeout = requestTimeout;
    return request;
}

} // namespace olvarin
