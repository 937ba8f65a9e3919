#include "TranscriptEntry.h"

#include "core/Text.h"
#include "core/Uuid.h"

#include <array>
#include <cstring>

namespace olvarin {

namespace {
bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || text::canonicallyEqual(*a, *b);
}

// The id's 16 bytes in the order its canonical text prints them, so that
// comparing bytes compares the upper-case hexadecimal texts.
std::array<unsigned char, 16> idBytes(const QUuid& id)
{
    std::array<unsigned char, 16> bytes{};
    const QByteArray rfc = id.toRfc4122();
    std::memcpy(bytes.data(), rfc.constData(), bytes.size());
    return bytes;
}
} // namespace

bool operator==(const TranscriptEntry& a, const TranscriptEntry& b)
{
    return a.id == b.id && a.createdAt.seconds == b.createdAt.seconds &&
           text::canonicallyEqual(a.text, b.text) && a.duration == b.duration &&
           sameText(a.originalText, b.originalText) && sameText(a.formattingNote, b.formattingNote);
}

JsonValue toJson(const TranscriptEntry& entry)
{
    JsonValue::Object object{
        {QStringLiteral("id"), JsonValue::uuid(entry.id)},
        {QStringLiteral("createdAt"), JsonValue::date(entry.createdAt)},
        {QStringLiteral("text"), entry.text},
    };
    if (entry.duration)
        object.emplace_back(QStringLiteral("duration"), *entry.duration);
    if (entry.originalText)
        object.emplace_back(QStringLiteral("originalText"), *entry.originalText);
    if (entry.formattingNote)
        object.emplace_back(QStringLiteral("formattingNote"), *entry.formattingNote);
    return object;
}

void appendJson(QByteArray& out, const TranscriptEntry& entry)
{
    out += "{\"id\":";
    appendJsonString(out, uuidText(entry.id));
    out += ",\"createdAt\":";
    appendJsonNumber(out, entry.createdAt.seconds);
    out += ",\"text\":";
    appendJsonString(out, entry.text);
    if (entry.duration) {
        out += ",\"duration\":";
        appendJsonNumber(out, *entry.duration);
    }
    if (entry.originalText) {
        out += ",\"originalText\":";
        appendJsonString(out, *entry.originalText);
    }
    if (entry.formattingNote) {
        out += ",\"formattingNote\":";
        appendJsonString(out, *entry.formattingNote);
    }
    out += '}';
}

TranscriptEntry transcriptEntryFromJson(const QJsonValue& value)
{
    const QJsonObject object = json::asObject(value);
    TranscriptEntry entry;
    entry.id = json::requireUuid(object, QStringLiteral("id"));
    entry.createdAt = json::requireDate(object, QStringLiteral("createdAt"));
    entry.text = json::requireString(object, QStringLiteral("text"));
    entry.duration = json::optionalNumber(object, QStringLiteral("duration"));
    entry.originalText = json::optionalString(object, QStringLiteral("originalText"));
    entry.formattingNote = json::optionalString(object, QStringLiteral("formattingNote"));
    return entry;
}

bool comesBefore(const TranscriptEntry& a, const TranscriptEntry& b)
{
    if (a.createdAt.seconds != b.createdAt.seconds)
        return a.createdAt.seconds > b.createdAt.seconds;
    return idBytes(a.id) < idBytes(b.id);
}

} // namespace olvarin
