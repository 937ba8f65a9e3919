#pragma once

#include "ReferenceDate.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace olvarin {

// A JSON value whose objects keep their members in the order they were
// added, so stored files come out in a fixed member order.
class JsonValue {
public:
    enum class Type { null, boolean, integer, number, string, array, object };
    using Array = std::vector<JsonValue>;
    using Object = std::vector<std::pair<QString, JsonValue>>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : m_type(Type::boolean), m_bool(value) {}
    JsonValue(int value) : m_type(Type::integer), m_integer(value) {}
    JsonValue(qint64 value) : m_type(Type::integer), m_integer(value) {}
    JsonValue(double value) : m_type(Type::number), m_number(value) {}
    JsonValue(const char* value) : JsonValue(QString::fromUtf8(value)) {}
    JsonValue(QString value) : m_type(Type::string), m_string(std::move(value)) {}
    JsonValue(Array value) : m_type(Type::array), m_array(std::make_shared<Array>(std::move(value))) {}
    JsonValue(Object value) : m_type(Type::object), m_object(std::make_shared<Object>(std::move(value))) {}

    static JsonValue uuid(const QUuid& id);
    static JsonValue date(ReferenceDate date) { return JsonValue(date.seconds); }

    Type type() const { return m_type; }
    bool boolValue() const { return m_bool; }
    qint64 integerValue() const { return m_integer; }
    double numberValue() const { return m_number; }
    const QString& stringValue() const { return m_string; }
    const Array& arrayValue() const { return *m_array; }
    const Object& objectValue() const { return *m_object; }

private:
    Type m_type = Type::null;
    bool m_bool = false;
    qint64 m_integer = 0;
    double m_number = 0;
    QString m_string;
    std::shared_ptr<Array> m_array;
    std::shared_ptr<Object> m_object;
};

struct JsonWriteOptions {
    // "key" : value, two-space indent, one member per line.
    bool pretty = false;
    // Escape "/" as "\/".
    bool escapeSlashes = true;
};

// Writes UTF-8 JSON. Doubles are written in their shortest form that reads
// back as the same double, whole values without a fraction.
QByteArray writeJson(const JsonValue& value, JsonWriteOptions options = {});

// The pieces writeJson() writes strings and doubles with, for writers that
// stream a large document instead of building its JsonValue tree first.
void appendJsonString(QByteArray& out, QStringView text, JsonWriteOptions options = {});
// Throws JsonFormatError for a non-finite value.
void appendJsonNumber(QByteArray& out, double value);

// A document that is not JSON, or a member of the wrong type: the whole
// document is unreadable.
class JsonFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Strict readers. Each throws JsonFormatError when the member is absent (for
// require*) or has another type; optional* accept absent or null.
namespace json {
QJsonValue parse(const QByteArray& bytes);
QJsonObject asObject(const QJsonValue& value);
QJsonArray asArray(const QJsonValue& value);
QString asString(const QJsonValue& value);
double asNumber(const QJsonValue& value);
bool asBool(const QJsonValue& value);
QUuid asUuid(const QJsonValue& value);
ReferenceDate asDate(const QJsonValue& value);

QJsonValue require(const QJsonObject& object, const QString& key);
QString requireString(const QJsonObject& object, const QString& key);
double requireNumber(const QJsonObject& object, const QString& key);
bool requireBool(const QJsonObject& object, const QString& key);
QUuid requireUuid(const QJsonObject& object, const QString& key);
ReferenceDate requireDate(const QJsonObject& object, const QString& key);
QJsonArray requireArray(const QJsonObject& object, const QString& key);

std::optional<QString> optionalString(const QJsonObject& object, const QString& key);
std::optional<double> optionalNumber(const QJsonObject& object, const QString& key);
std::optional<bool> optionalBool(const QJsonObject& object, const QString& key);
} // namespace json

} // namespace olvarin
