/*
 * Builds the chat messages of the direct mode and reads the reply to them. messages() cleans the
 * vocabulary once and lets that result decide both the system prompt from render() and the user's
 * JSON. parse() goes down the reply step by step and gives the text it finds, with the original
 * transcript and vocabulary, to validate(), which has the last word. A refused reply ends in an
 * exception and not in the original text, so the caller must keep the transcript itself.
 */
#include "formatting/FormattingPolicy.h"

#include "core/EngineError.h"
#include "core/Json.h"
#include "core/Text.h"
#include "formatting/DirectModel.h"

namespace olvarin {

QString FormattingPolicy::trimmed(const QString& text)
{
    // Works on whole code points, so a surrogate pair is never split. For " ab  " first stops at 1
    // and last at 3, which leaves the two scalars "ab"; for blank text the two meet and the result
    // is empty.
    const QList<uint> scalars = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = scalars.size();
    while (first < last && text::isSeparatorOrLineBreak(scalars[first]))
        ++first;
    while (last > first && text::isSeparatorOrLineBreak(scalars[last - 1]))
        --last;
    if (first == 0 && last == scalars.size())
        return text;
    // QList<uint> and fromUcs4() name the 32-bit unit differently, hence the cast.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()) + first, last - first);
}

QStringList FormattingPolicy::vocabularyList(const QStringList& vocabulary)
{
    QStringList kept;
    // Parallel to kept and used only for comparing: "é" as one code point and as "e" with a
    // combining accent count as the same entry, and the first spelling wins. Case still matters,
    // so "Orvo" and "orvo" are both kept.
    QStringList keptNormalized;
    for (const QString& entry : vocabulary) {
        const QString word = trimmed(entry);
        if (word.isEmpty())
            continue;
        const QString normalized = text::nfc(word);
        if (keptNormalized.contains(normalized))
            continue;
        kept.append(word);
        keptNormalized.append(normalized);
        // Counts kept entries only, so blanks and duplicates do not use up the limit.
        if (kept.size() == maximumVocabularyEntries)
            break;
    }
    return kept;
}

QString FormattingPolicy::render(bool withVocabulary)
{
    QStringList lines;
    int number = 0;
    for (const Instruction& instruction : instructions()) {
        lines.append(QString::number(++number) + QStringLiteral(". ") + instruction.text);
        if (withVocabulary && instruction.id == QLatin1String("spelling"))
            lines.append(QString::number(++number) + QStringLiteral(". ") + vocabularyInstruction().text);
    }
    return lines.join(QLatin1Char('\n'));
}

std::vector<FormattingPolicy::ChatMessage> FormattingPolicy::messages(const QString& transcript,
                                                                      const QStringList& vocabulary)
{
    // The cleaned list, not the argument, decides below whether the prompt mentions a vocabulary,
    // so prompt and JSON cannot disagree.
    const QStringList cleaned = vocabularyList(vocabulary);
    JsonValue::Object user{{QStringLiteral("transcript"), transcript}};
    if (!cleaned.isEmpty()) {
        JsonValue::Array entries;
        for (const QString& entry : cleaned)
            entries.emplace_back(entry);
        user.emplace_back(QStringLiteral("vocabulary"), std::move(entries));
    }
    const QByteArray userJson =
        writeJson(JsonValue(std::move(user)), {.pretty = false, .escapeSlashes = false});
    return {
        {QStringLiteral("system"), render(!cleaned.isEmpty())},
        {QStringLiteral("user"), QString::fromUtf8(userJson)},
    };
}

const QString& FormattingPolicy::settings()
{
    // Only the model follows its definition; the other values are literals that must be edited by
    // hand when the prompt or the request changes.
    static const QString fingerprint =
        QStringLiteral("provider=Groq; model=") + directModel::identifier() + QStringLiteral("; ") +
        QStringLiteral("groq-qwen-english-v15") +
        QStringLiteral("; surface-guards-v5; temperature=0; seed=42; max_completion_tokens=2048; "
                       "reasoning_effort=none; include_reasoning=false; timeout=15s; input_limit=6000_bytes");
    return fingerprint;
}

QString FormattingPolicy::parse(const QByteArray& body, const QString& original,
                                const QStringList& vocabulary)
{
    const QJsonValue document = json::parse(body);
    // Builds the error without throwing it, so every check below refuses with the same message.
    const auto refuse = [] {
        return EngineError(
            QStringLiteral("Original kept · Polish changed protected details or was incomplete."));
    };
    if (!document.isObject())
        throw refuse();
    const QJsonValue choices = document.toObject().value(QStringLiteral("choices"));
    if (!choices.isArray() || choices.toArray().isEmpty() || !choices.toArray().first().isObject())
        throw refuse();
    const QJsonObject choice = choices.toArray().first().toObject();
    const QJsonValue finishReason = choice.value(QStringLiteral("finish_reason"));
    // A reply cut off at the token limit reports "length" here, and its partial text must not
    // replace the transcript.
    if (!finishReason.isString() || finishReason.toString() != QLatin1String("stop"))
        throw refuse();
    const QJsonValue message = choice.value(QStringLiteral("message"));
    if (!message.isObject())
        throw refuse();
    const QJsonValue content = message.toObject().value(QStringLiteral("content"));
    if (!content.isString())
        throw refuse();
    if (auto accepted = validate(content.toString(), original, vocabulary))
        return *accepted;
    throw refuse();
}

} // namespace olvarin
