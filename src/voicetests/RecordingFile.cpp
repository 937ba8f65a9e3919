/*
 * Turns a take into the bytes of its JSON record and back. On the way out, encode builds ordered
 * key-value lists through one helper per nested type and hands them to the writer; on the way in,
 * decode parses the bytes and fills the same types through matching readers. No state is kept
 * between calls, and both directions refuse data by throwing JsonFormatError. Keys are appended in
 * ascending order at each level, so a new member must go in at its sorted place here and be added
 * to the matching reader.
 */
#include "voicetests/RecordingFile.h"

#include "core/Json.h"

#include <cmath>

namespace olvarin::recordingFile {

namespace {

using Object = JsonValue::Object;

// Each double of the record passes through here, whether a length or a time, so the check for
// infinity and NaN sits in one place.
JsonValue number(double value)
{
    // The writer would otherwise store the value as something no reader
    // accepts, and the take could never be read again.
    if (!std::isfinite(value))
        throw JsonFormatError("JSON cannot hold a non-finite number");
    return JsonValue(value);
}

// A time is stored as its bare count of seconds. Going through number() means that a non-finite
// time is refused just like a non-finite duration.
JsonValue date(ReferenceDate date)
{
    return number(date.seconds);
}

JsonValue promptObject(const RecordingPrompt& prompt)
{
    // The order is that of the keys, not of the struct, which declares text before style.
    return Object{{QStringLiteral("id"), prompt.id},
                  {QStringLiteral("style"), prompt.style},
                  {QStringLiteral("text"), prompt.text}};
}

JsonValue resultObject(const TestResult& result)
{
    Object object{{QStringLiteral("audioSHA256"), result.audioSHA256},
                  {QStringLiteral("createdAt"), date(result.createdAt)},
                  {QStringLiteral("decoding"), result.decoding}};
    // An absent error leaves the key out instead of writing null. The append sits here because
    // "error" sorts between "decoding" and "model"; moving it to the end would break the ascending
    // order.
    if (result.error)
        object.emplace_back(QStringLiteral("error"), *result.error);
    object.emplace_back(QStringLiteral("model"), result.model);
    object.emplace_back(QStringLiteral("modelSHA256"), result.modelSHA256);
    object.emplace_back(QStringLiteral("projectorSHA256"), result.projectorSHA256);
    object.emplace_back(QStringLiteral("runtimeSHA256"), result.runtimeSHA256);
    object.emplace_back(QStringLiteral("seconds"), number(result.seconds));
    if (result.text)
        object.emplace_back(QStringLiteral("text"), *result.text);
    return object;
}

JsonValue pairObject(const FormattingTestResult& pair)
{
    Object object{{QStringLiteral("createdAt"), date(pair.createdAt)},
                  {QStringLiteral("formatterSHA256"), pair.formatterSHA256},
                  {QStringLiteral("formattingSeconds"), number(pair.formattingSeconds)}};
    if (pair.note)
        object.emplace_back(QStringLiteral("note"), *pair.note);
    object.emplace_back(QStringLiteral("promptSHA256"), pair.promptSHA256);
    // The whole transcription is nested in the pair instead of being referred to by model name.
    // The pair therefore still shows what the formatter was given after the recording's own result
    // for that model has been replaced.
    object.emplace_back(QStringLiteral("raw"), resultObject(pair.raw));
    object.emplace_back(QStringLiteral("runID"), JsonValue::uuid(pair.runID));
    object.emplace_back(QStringLiteral("settings"), pair.settings);
    if (pair.text)
        object.emplace_back(QStringLiteral("text"), *pair.text);
    return object;
}

RecordingPrompt readPrompt(const QJsonObject& object)
{
    // The values follow the declaration order of RecordingPrompt: id, text, style. All three are
    // strings, so exchanging two of them would still compile and would silently swap the text with
    // the style.
    return {json::requireString(object, QStringLiteral("id")),
            json::requireString(object, QStringLiteral("text")),
            json::requireString(object, QStringLiteral("style"))};
}

TestResult readResult(const QJsonObject& object)
{
    // Members are looked up by key, so their order in the bytes does not matter; the order here
    // only decides which missing or mistyped member is met first.
    TestResult result;
    result.model = json::requireString(object, QStringLiteral("model"));
    result.text = json::optionalString(object, QStringLiteral("text"));
    result.error = json::optionalString(object, QStringLiteral("error"));
    result.seconds = json::requireNumber(object, QStringLiteral("seconds"));
    result.createdAt = json::requireDate(object, QStringLiteral("createdAt"));
    result.audioSHA256 = json::requireString(object, QStringLiteral("audioSHA256"));
    result.modelSHA256 = json::requireString(object, QStringLiteral("modelSHA256"));
    result.projectorSHA256 = json::requireString(object, QStringLiteral("projectorSHA256"));
    result.runtimeSHA256 = json::requireString(object, QStringLiteral("runtimeSHA256"));
    result.decoding = json::requireString(object, QStringLiteral("decoding"));
    return result;
}

FormattingTestResult readPair(const QJsonObject& object)
{
    FormattingTestResult pair;
    pair.runID = json::requireUuid(object, QStringLiteral("runID"));
    // The nested transcription is required and must itself be an object that readResult accepts;
    // one bad member in it makes the whole record unreadable.
    pair.raw = readResult(json::asObject(json::require(object, QStringLiteral("raw"))));
    pair.text = json::optionalString(object, QStringLiteral("text"));
    pair.note = json::optionalString(object, QStringLiteral("note"));
    pair.formattingSeconds = json::requireNumber(object, QStringLiteral("formattingSeconds"));
    pair.formatterSHA256 = json::requireString(object, QStringLiteral("formatterSHA256"));
    pair.promptSHA256 = json::requireString(object, QStringLiteral("promptSHA256"));
    pair.settings = json::requireString(object, QStringLiteral("settings"));
    pair.createdAt = json::requireDate(object, QStringLiteral("createdAt"));
    return pair;
}

// The member, or nullopt when it is absent or null.
std::optional<QJsonValue> present(const QJsonObject& object, const QString& key)
{
    // Only absence and null are folded together. The value comes back unconverted, and the caller
    // converts it, so a member that is present with the wrong type is still refused and not
    // mistaken for a missing one.
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull())
        return std::nullopt;
    return *it;
}

} // namespace

QByteArray encode(const TestRecording& recording)
{
    Object object{{QStringLiteral("audioSHA256"), recording.audioSHA256}};
    if (recording.collectionSessionID)
        object.emplace_back(QStringLiteral("collectionSessionID"),
                            JsonValue::uuid(*recording.collectionSessionID));
    object.emplace_back(QStringLiteral("createdAt"), date(recording.createdAt));
    if (recording.datasetSplit)
        object.emplace_back(QStringLiteral("datasetSplit"), splitText(*recording.datasetSplit));
    object.emplace_back(QStringLiteral("duration"), number(recording.duration));
    // An engaged but empty list is written as an empty array, while a disengaged one leaves the
    // key out. The two states stay distinct through a round trip, which hasFormattingResults()
    // relies on.
    if (recording.formattingResults) {
        JsonValue::Array pairs;
        for (const FormattingTestResult& pair : *recording.formattingResults)
            pairs.push_back(pairObject(pair));
        object.emplace_back(QStringLiteral("formattingResults"), std::move(pairs));
    }
    object.emplace_back(QStringLiteral("id"), JsonValue::uuid(recording.id));
    object.emplace_back(QStringLiteral("originalTranscript"), recording.originalTranscript);
    if (recording.prompt)
        object.emplace_back(QStringLiteral("prompt"), promptObject(*recording.prompt));
    object.emplace_back(QStringLiteral("reference"), recording.reference);
    if (recording.referenceDraft)
        object.emplace_back(QStringLiteral("referenceDraft"), *recording.referenceDraft);
    if (recording.referenceReviewedAt)
        object.emplace_back(QStringLiteral("referenceReviewedAt"), date(*recording.referenceReviewedAt));
    // Unlike formattingResults this list is not optional: the key is written even for a take
    // without results, because decode requires it.
    JsonValue::Array results;
    for (const TestResult& result : recording.results)
        results.push_back(resultObject(result));
    object.emplace_back(QStringLiteral("results"), std::move(results));
    return writeJson(JsonValue(std::move(object)), {.pretty = true});
}

TestRecording decode(const QByteArray& bytes)
{
    const QJsonObject object = json::asObject(json::parse(bytes));
    TestRecording recording;
    recording.id = json::requireUuid(object, QStringLiteral("id"));
    recording.createdAt = json::requireDate(object, QStringLiteral("createdAt"));
    recording.duration = json::requireNumber(object, QStringLiteral("duration"));
    recording.audioSHA256 = json::requireString(object, QStringLiteral("audioSHA256"));
    recording.originalTranscript = json::requireString(object, QStringLiteral("originalTranscript"));
    recording.reference = json::requireString(object, QStringLiteral("reference"));
    // Array order is kept in both directions, so results come back in the order in which they were
    // added.
    for (const QJsonValue& result : json::requireArray(object, QStringLiteral("results")))
        recording.results.push_back(readResult(json::asObject(result)));
    if (const auto pairs = present(object, QStringLiteral("formattingResults"))) {
        // Engaging the list before the loop is what lets an empty array come back as an empty list
        // and not as an absent one.
        recording.formattingResults.emplace();
        for (const QJsonValue& pair : json::asArray(*pairs))
            recording.formattingResults->push_back(readPair(json::asObject(pair)));
    }
    if (const auto prompt = present(object, QStringLiteral("prompt")))
        recording.prompt = readPrompt(json::asObject(*prompt));
    if (const auto session = present(object, QStringLiteral("collectionSessionID")))
        recording.collectionSessionID = json::asUuid(*session);
    recording.referenceDraft = json::optionalString(object, QStringLiteral("referenceDraft"));
    if (const auto reviewed = present(object, QStringLiteral("referenceReviewedAt")))
        recording.referenceReviewedAt = json::asDate(*reviewed);
    if (const auto split = present(object, QStringLiteral("datasetSplit"))) {
        // splitFromText answers nullopt for unknown text, which is also how a take without a split
        // looks. Without the check below, a value such as "validation" would be read as no split
        // and would vanish from the record at the next write.
        recording.datasetSplit = splitFromText(json::asString(*split));
        if (!recording.datasetSplit)
            throw JsonFormatError("unknown dataset split");
    }
    return recording;
}

} // namespace olvarin::recordingFile
