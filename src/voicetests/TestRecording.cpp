/*
 * Supplies the derived values of a take that views and the record need: the split's stored name, a
 * formatting outcome in words, and the result lists as variants. Nothing here changes a take.
 */
#include "voicetests/TestRecording.h"

#include "core/Uuid.h"

namespace olvarin {

QString splitText(RecordingSplit split)
{
    return split == RecordingSplit::training ? QStringLiteral("training") : QStringLiteral("test");
}

std::optional<RecordingSplit> splitFromText(const QString& text)
{
    if (text == QLatin1String("training"))
        return RecordingSplit::training;
    if (text == QLatin1String("test"))
        return RecordingSplit::test;
    return std::nullopt;
}

QString FormattingTestResult::outcome() const
{
    // The order of the tests matters: the raw transcript must be known to exist before it is
    // compared below, and a note wins over equal texts.
    if (raw.error || !raw.text)
        return QStringLiteral("Formatting skipped · No transcript");
    if (note)
        return QStringLiteral("Original kept");
    if (text && *text == *raw.text)
        return QStringLiteral("No changes needed");
    return QStringLiteral("Formatted");
}

QString TestRecording::idText() const
{
    return uuidText(id);
}

QVariantList TestRecording::resultValues() const
{
    QVariantList values;
    for (const TestResult& result : results)
        values.append(QVariant::fromValue(result));
    return values;
}

QVariantList TestRecording::formattingResultValues() const
{
    QVariantList values;
    // An absent list looks the same as an empty one here.
    for (const FormattingTestResult& pair : formattingResults.value_or(std::vector<FormattingTestResult>{}))
        values.append(QVariant::fromValue(pair));
    return values;
}

} // namespace olvarin
