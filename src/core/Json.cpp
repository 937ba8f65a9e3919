/*
 * Writes JsonValue trees as UTF-8 JSON and reads JSON bytes back through Qt's parser into checked
 * values. Writing is one recursive pass that appends to a single byte array; the streaming
 * functions share its string and number code, so both ways give the same bytes for the same
 * options. Reading yields QJsonValue, not JsonValue: parse() returns the root, require() or
 * present() finds a member, and an as*() function checks its type before converting. Content that
 * does not fit ends in a JsonFormatError, and nothing is kept between calls.
 */
#include "Json.h"

#include "Uuid.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace olvarin {

// JSON has no UUID type, so the id becomes a plain string in the form uuidText() gives; asUuid()
// is the reading side.
JsonValue JsonValue::uuid(const QUuid& id)
{
    return JsonValue(uuidText(id));
}

namespace {

void appendNumber(QByteArray& out, double value)
{
    // Checked before anything is appended: to_chars would write "inf" or "nan", which is not JSON,
    // and casting such a value to qint64 is undefined.
    if (!std::isfinite(value))
        throw JsonFormatError("JSON cannot hold a non-finite number");
    // Below 1e15 a whole double is exact and fits qint64. The integer form also avoids exponents:
    // 1e14 is written as 100000000000000, where to_chars would give 1e+14.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        out += QByteArray::number(qint64(value));
        return;
    }
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room. to_chars adds no terminator, hence the length taken from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

// True when the text is written as its UTF-8 bytes alone: nothing to
// escape and no surrogates (an unpaired one is replaced the way toUtf8() does).
bool needsNoEscape(QStringView text, bool escapeSlashes)
{
    // Tests UTF-16 units, so Burmese and other text outside ASCII passes as long as it holds no
    // surrogates.
    return std::none_of(text.begin(), text.end(), [escapeSlashes](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || u == u'"' || u == u'\\' || (escapeSlashes && u == u'/') || c.isSurrogate();
    });
}

// Both paths must give the same bytes for text that needs no escaping; the first only saves the
// temporary UTF-8 copy and the look at each byte.
void appendString(QByteArray& out, QStringView text, bool escapeSlashes)
{
    out += '"';
    if (needsNoEscape(text, escapeSlashes)) {
        // The common case, encoded straight into the output: large stores
        // write hundreds of thousands of strings.
        QStringEncoder encoder(QStringEncoder::Utf8);
        // requiredSpace() is a worst-case size, so the array is grown first and then cut back to
        // where the encoder stopped. That end points into the array's own buffer: nothing may be
        // appended before the second resize.
        const qsizetype start = out.size();
        out.resize(start + encoder.requiredSpace(text.size()));
        char* const end = encoder.appendToBuffer(out.data() + start, text);
        out.resize(end - out.constData());
        out += '"';
        return;
    }
    // The bytes of a multi-byte UTF-8 sequence are all 0x80 or above, so none can be mistaken for
    // a quote, a backslash or a control character.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += escapeSlashes ? "\\/" : "/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters where char is signed: a byte such as 0xE1 would be negative there,
            // count as below 0x20 and be escaped. The escape takes six characters and a
            // terminator, which fits the eight bytes.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Recurses once per nesting level. The depth is that of the value itself and affects only the
// indent: in pretty form, an array held by the root object has its items indented by four spaces
// and its closing bracket by two.
void appendValue(QByteArray& out, const JsonValue& value, const JsonWriteOptions& options, int depth)
{
    const auto newline = [&](int level) {
        if (options.pretty) {
            out += '\n';
            out += QByteArray(level * 2, ' ');
        }
    };
    switch (value.type()) {
    case JsonValue::Type::null:
        out += "null";
        break;
    case JsonValue::Type::boolean:
        out += value.boolValue() ? "true" : "false";
        break;
    case JsonValue::Type::integer:
        // Integers do not pass through double, so the full qint64 range is written exactly.
        out += QByteArray::number(value.integerValue());
        break;
    case JsonValue::Type::number:
        appendNumber(out, value.numberValue());
        break;
    case JsonValue::Type::string:
        appendString(out, value.stringValue(), options.escapeSlashes);
        break;
    case JsonValue::Type::array: {
        const auto& items = value.arrayValue();
        out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += ',';
            newline(depth + 1);
            appendValue(out, items[i], options, depth + 1);
        }
        // An empty array stays "[]" in pretty form too, since no item has started a new line.
        if (!items.empty())
            newline(depth);
        out += ']';
        break;
    }
    case JsonValue::Type::object: {
        // Members come out in the order of the vector, and a key added twice is written twice.
        const auto& members = value.objectValue();
        out += '{';
        for (size_t i = 0; i < members.size(); ++i) {
            if (i > 0)
                out += ',';
            newline(depth + 1);
            appendString(out, members[i].first, options.escapeSlashes);
            out += options.pretty ? " : " : ":";
            appendValue(out, members[i].second, options, depth + 1);
        }
        if (!members.empty())
            newline(depth);
        out += '}';
        break;
    }
    }
}

// Takes the article with the type, as in "a string". Being noreturn, it lets callers go on to
// convert right after the check.
[[noreturn]] void wrongType(const char* expected)
{
    throw JsonFormatError(std::string("expected ") + expected);
}

} // namespace

// On an exception the partly written text is discarded with the local array; the append functions
// below write straight into the caller's array instead.
QByteArray writeJson(const JsonValue& value, JsonWriteOptions options)
{
    QByteArray out;
    appendValue(out, value, options, 0);
    return out;
}

void appendJsonString(QByteArray& out, QStringView text, JsonWriteOptions options)
{
    appendString(out, text, options.escapeSlashes);
}

void appendJsonNumber(QByteArray& out, double value)
{
    appendNumber(out, value);
}

namespace json {

// The root must be an array or an object; a bare scalar such as 5 is refused.
QJsonValue parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonFormatError(error.errorString().toStdString());
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    throw JsonFormatError("empty document");
}

// The type is tested first, here and in the readers below, because Qt's toObject(), toArray() and
// the like return an empty or default value for a wrong type instead of failing.
QJsonObject asObject(const QJsonValue& value)
{
    if (!value.isObject())
        wrongType("an object");
    return value.toObject();
}

QJsonArray asArray(const QJsonValue& value)
{
    if (!value.isArray())
        wrongType("an array");
    return value.toArray();
}

QString asString(const QJsonValue& value)
{
    if (!value.isString())
        wrongType("a string");
    return value.toString();
}

// Qt has one number type for JSON, so whole numbers pass as well; above 2^53 they may be rounded
// to the nearest double.
double asNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        wrongType("a number");
    return value.toDouble();
}

bool asBool(const QJsonValue& value)
{
    if (!value.isBool())
        wrongType("a Boolean");
    return value.toBool();
}

// Fails in two ways: "expected a string" for another JSON type, "expected a UUID" for a string
// parseUuid() does not accept.
QUuid asUuid(const QJsonValue& value)
{
    const auto id = parseUuid(asString(value));
    if (!id)
        wrongType("a UUID");
    return *id;
}

// A date is a bare number of seconds, as JsonValue::date() writes it.
ReferenceDate asDate(const QJsonValue& value)
{
    return ReferenceDate{asNumber(value)};
}

// A member that is null counts as present here; it is the type check of the calling function that
// then rejects it.
QJsonValue require(const QJsonObject& object, const QString& key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw JsonFormatError("missing member " + key.toStdString());
    return *it;
}

QString requireString(const QJsonObject& object, const QString& key)
{
    return asString(require(object, key));
}
double requireNumber(const QJsonObject& object, const QString& key)
{
    return asNumber(require(object, key));
}
bool requireBool(const QJsonObject& object, const QString& key)
{
    return asBool(require(object, key));
}
QUuid requireUuid(const QJsonObject& object, const QString& key)
{
    return asUuid(require(object, key));
}
ReferenceDate requireDate(const QJsonObject& object, const QString& key)
{
    return asDate(require(object, key));
}
QJsonArray requireArray(const QJsonObject& object, const QString& key)
{
    return asArray(require(object, key));
}

namespace {
// Treats an absent member and a null one alike. The end test has to come first, as the end
// iterator must not be dereferenced.
std::optional<QJsonValue> present(const QJsonObject& object, const QString& key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->isNull())
        return std::nullopt;
    return *it;
}
} // namespace

// Only absent and null give nullopt: an empty string is returned as a value, and a member holding
// 5 still throws.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key)
{
    const auto value = present(object, key);
    return value ? std::optional(asString(*value)) : std::nullopt;
}

std::optional<double> optionalNumber(const QJsonObject& object, const QString& key)
{
    const auto value = present(object, key);
    return value ? std::optional(asNumber(*value)) : std::nullopt;
}

// The condition tests presence, not the Boolean, so a stored false comes back as a value distinct
// from nullopt.
std::optional<bool> optionalBool(const QJsonObject& object, const QString& key)
{
    const auto value = present(object, key);
    return value ? std::optional(asBool(*value)) : std::nullopt;
}

} // namespace json
} // namespace olvarin
