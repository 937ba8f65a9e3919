// The formatter's direct mode: the transcript, wrapped in the editing prompt,
// goes straight to the language model provider with the user's API key.
#include "core/BoundedFile.h"
#include "core/EngineError.h"
#include "core/Json.h"
#include "core/Text.h"
#include "formatting/DirectModel.h"
#include "formatting/FormattingPolicy.h"
#include "formatting/PolishService.h"
#include "formatting/SmartFormatter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>

namespace olvarin {

namespace {

const char* const keyVariable = "GROQ_API_KEY";
const QString keyFileName = QStringLiteral("groq-api-key.txt");

// Tests whole code points, not UTF-16 units, so a character stored as a surrogate pair is judged
// as one.
bool containsWhiteSpace(const QString& value)
{
    const auto scalars = text::codePoints(value);
    return std::any_of(scalars.begin(), scalars.end(), text::isWhiteSpace);
}

// A missing, unreadable or wrongly encoded file gives an empty string, which connectDirect()
// treats as no key at all.
QString readUtf8File(const QString& path)
{
    std::optional<QByteArray> bytes;
    try {
        bytes = readBoundedFile(path, fileLimits::token);
    } catch (const FileReadError&) {
        return {};
    }
    if (!bytes)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString content = decoder.decode(*bytes);
    return decoder.hasError() ? QString() : content;
}

} // namespace

// The method and body are left at their defaults: connectDirect() sends the request as it is, and
// directPolish() turns it into a POST.
HttpRequest SmartFormatter::makeRequest(const QString& path, const QString& key) const
{
    HttpRequest request;
    request.url = PolishService::appendingPath(m_endpoint, path);
    request.headers = {
        {"Authorization", "Bearer " + key.toUtf8()},
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"User-Agent", "Olvarin/1.0"},
    };
    return request;
}

void SmartFormatter::checkStatus(const HttpResponse& response)
{
    // Only 200 passes; another success code such as 204 lands in the default case and throws.
    switch (response.status) {
    case 200:
        return;
    case 401:
    case 403:
        throw EngineError(QStringLiteral("Groq access was denied. Check your API key and account."));
    case 429:
        throw EngineError(QStringLiteral("Groq is rate-limited. Try again shortly."));
    default:
        throw EngineError(
            QStringLiteral("Groq couldn’t finish (HTTP %1). Try again shortly.").arg(response.status));
    }
}

QString SmartFormatter::lookUpApiKey(const QString& root) const
{
    // A set variable wins even when it is empty.
    if (qEnvironmentVariableIsSet(keyVariable))
        return qEnvironmentVariable(keyVariable);
    if (root.isEmpty())
        return {};
    return readUtf8File(root + QLatin1Char('/') + keyFileName);
}

// Proves the key by fetching the provider's model list and looking for the wanted model in it. The
// key is stored only once that has succeeded; each failure throws and leaves the stored key and
// the state as they were.
QCoro::Task<void> SmartFormatter::connectDirect(QString root, QUuid generation, CancellationToken cancel)
{
    const QString key = FormattingPolicy::trimmed(lookUpApiKey(root));
    // Trimming has removed the line end a key file usually has. White space left inside means the
    // text is no single key, and it must not reach the Authorization header.
    if (key.isEmpty() || containsWhiteSpace(key)) {
        throw EngineError(QStringLiteral(
            "Set up a Groq API key with Tools/compare_groq_cleanup.py --configure-key, then retry."));
    }
    auto exchange = send(makeRequest(QStringLiteral("models"), key), cancel);
    const HttpResponse response = co_await exchange;
    checkStatus(response);
    const QJsonValue document = json::parse(response.body);
    const QJsonValue data = document.toObject().value(QStringLiteral("data"));
    bool found = false;
    bool arrayOfObjects = data.isArray();
    // The loop goes on after a match because a later entry that is no object still spoils the
    // list: with the wanted model first and a bare 3 second, the connection is refused.
    for (const QJsonValue& model : data.toArray()) {
        if (!model.isObject()) {
            arrayOfObjects = false;
            break;
        }
        const QJsonValue id = model.toObject().value(QStringLiteral("id"));
        if (id.isString() && id.toString() == directModel::identifier())
            found = true;
    }
    if (!document.isObject() || !arrayOfObjects || !found) {
        throw EngineError(directModel::displayName() +
                          QStringLiteral(" isn’t available on this Groq account."));
    }
    // Another connection attempt may have begun while this one was waiting. An outdated attempt
    // ends quietly here and does not overwrite the newer one's key or state.
    if (m_generation.isCurrent(generation)) {
        // The key is set before the state is announced, so whoever reacts to "ready" can call
        // directPolish() at once.
        m_apiKey = key;
        setState({Status::ready, {}});
    }
}

QCoro::Task<QString> SmartFormatter::directPolish(QString text, QStringList vocabulary,
                                                  CancellationToken cancel)
{
    // The key is absent until connectDirect() has succeeded, and again after the provider has
    // refused it.
    if (!m_apiKey)
        throw EngineError(QStringLiteral("Groq isn’t ready. Check Settings."));
    JsonValue::Array messages;
    for (const FormattingPolicy::ChatMessage& message : FormattingPolicy::messages(text, vocabulary)) {
        messages.emplace_back(JsonValue::Object{
            {QStringLiteral("role"), message.role},
            {QStringLiteral("content"), message.content},
        });
    }
    // The request carries its own copy of the key, so a change of m_apiKey during the wait does
    // not affect it.
    HttpRequest request = makeRequest(QStringLiteral("chat/completions"), *m_apiKey);
    request.method = "POST";
    request.body = writeJson(JsonValue(JsonValue::Object{
        {QStringLiteral("model"), directModel::identifier()},
        {QStringLiteral("temperature"), 0},
        {QStringLiteral("seed"), 42},
        {QStringLiteral("max_completion_tokens"), 2048},
        {QStringLiteral("reasoning_effort"), QStringLiteral("none")},
        {QStringLiteral("include_reasoning"), false},
        {QStringLiteral("stream"), false},
        {QStringLiteral("messages"), std::move(messages)},
    }));

    auto exchange = send(std::move(request), cancel);
    const HttpResponse response = co_await exchange;
    // A refused key is dropped, so later calls stop at the first check until a new connection
    // succeeds. checkStatus() below still throws for this call. Other failures, such as 429, keep
    // the key and the state.
    if (response.status == 401 || response.status == 403) {
        m_apiKey.reset();
        setState(
            State::unavailable(QStringLiteral("Groq access was denied. Check your API key, then retry.")));
    }
    checkStatus(response);
    const QJsonValue document = json::parse(response.body);
    const QJsonValue model = document.toObject().value(QStringLiteral("model"));
    // The answer must name the very model that was asked for; a reply from a substitute is refused
    // even if its text would parse.
    if (!document.isObject() || !model.isString() || model.toString() != directModel::identifier())
        throw EngineError(QStringLiteral("Groq returned an unexpected model response."));
    // The original text and vocabulary go along with the answer, so the policy has both at hand
    // when it reads the result.
    co_return FormattingPolicy::parse(response.body, text, vocabulary);
}

} // namespace olvarin
