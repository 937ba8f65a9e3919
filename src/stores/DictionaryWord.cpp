/*
 * Compares dictionary words and converts them to and from JSON. Both converters spell out the same
 * five keys, so a key renamed in one must be renamed in the other, or written words no longer read
 * back.
 */
#include "DictionaryWord.h"

#include "core/Text.h"

#include <algorithm>

namespace olvarin {

bool operator==(const DictionaryWord& a, const DictionaryWord& b)
{
    // Composed and decomposed spellings of é count as equal. The heardAs lists must agree in
    // length and order: {a, b} differs from {b, a}.
    return a.id == b.id && text::canonicallyEqual(a.word, b.word) &&
           std::equal(a.heardAs.begin(), a.heardAs.end(), b.heardAs.begin(), b.heardAs.end(),
                      text::canonicallyEqual) &&
           a.addedAt.seconds == b.addedAt.seconds && a.autoAdded == b.autoAdded;
}

JsonValue toJson(const DictionaryWord& word)
{
    JsonValue::Array heard;
    heard.reserve(size_t(word.heardAs.size()));
    for (const QString& form : word.heardAs)
        heard.emplace_back(form);
    return JsonValue::Object{
        {QStringLiteral("id"), JsonValue::uuid(word.id)},
        {QStringLiteral("word"), word.word},
        {QStringLiteral("heardAs"), std::move(heard)},
        {QStringLiteral("addedAt"), JsonValue::date(word.addedAt)},
        {QStringLiteral("autoAdded"), word.autoAdded},
    };
}

DictionaryWord dictionaryWordFromJson(const QJsonValue& value)
{
    const QJsonObject object = json::asObject(value);
    DictionaryWord word;
    word.id = json::requireUuid(object, QStringLiteral("id"));
    word.word = json::requireString(object, QStringLiteral("word"));
    for (const QJsonValue& form : json::requireArray(object, QStringLiteral("heardAs")))
        word.heardAs.append(json::asString(form));
    word.addedAt = json::requireDate(object, QStringLiteral("addedAt"));
    // Unlike the other keys, this one has a fallback: when no value comes back, the word counts as
    // not autoAdded.
    word.autoAdded = json::optionalBool(object, QStringLiteral("autoAdded")).value_or(false);
    return word;
}

} // namespace olvarin
