#pragma once

#include "core/ReferenceDate.h"

#include <QMetaType>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <optional>
#include <vector>

namespace olvarin {

// The data split a guided take belongs to.
enum class RecordingSplit { training, test };

QString splitText(RecordingSplit split);
// nullopt for any string other than "training" and "test".
std::optional<RecordingSplit> splitFromText(const QString& text);

// One guided prompt of a pack: what the user reads or answers.
struct RecordingPrompt {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString style MEMBER style)
public:
    QString id;
    // Myanmar script.
    QString text;
    // "normal", "fast", "mixed" or "spontaneous".
    QString style;

    // The 25 prompts of the test split and the 60 of the training split.
    static const std::vector<RecordingPrompt>& everydayBurmese();
    static const std::vector<RecordingPrompt>& trainingBurmese();

    // From the id alone: test for an everyday prompt, training for a
    // training prompt, nullopt for neither.
    std::optional<RecordingSplit> split() const;

    bool operator==(const RecordingPrompt&) const = default;
};

// One comparison model's transcription of one take; identified by model.
struct TestResult {
    Q_GADGET
    Q_PROPERTY(QString model MEMBER model)
    Q_PROPERTY(QVariant text READ textValue)
    Q_PROPERTY(QVariant error READ errorValue)
    Q_PROPERTY(double seconds MEMBER seconds)
public:
    QString model;
    // Absent when the transcription failed.
    std::optional<QString> text;
    // Absent on success.
    std::optional<QString> error;
    double seconds = 0;
    ReferenceDate createdAt;
    QString audioSHA256;
    QString modelSHA256;
    QString projectorSHA256;
    QString runtimeSHA256;
    QString decoding;

    // The text or error for views; undefined when absent.
    QVariant textValue() const { return text ? QVariant(*text) : QVariant(); }
    QVariant errorValue() const { return error ? QVariant(*error) : QVariant(); }

    bool operator==(const TestResult&) const = default;
};

// A model transcript and its polished form; identified by raw.model.
struct FormattingTestResult {
    Q_GADGET
    Q_PROPERTY(olvarin::TestResult raw MEMBER raw)
    Q_PROPERTY(QVariant text READ textValue)
    Q_PROPERTY(QVariant note READ noteValue)
    Q_PROPERTY(double formattingSeconds MEMBER formattingSeconds)
    Q_PROPERTY(QString outcome READ outcome)
public:
    QUuid runID;
    TestResult raw;
    // Absent for a pair skipped because raw has no text.
    std::optional<QString> text;
    // Why the formatter kept the original text.
    std::optional<QString> note;
    double formattingSeconds = 0;
    QString formatterSHA256;
    QString promptSHA256;
    QString settings;
    ReferenceDate createdAt;

    // "Formatting skipped · No transcript", "Original kept", "No changes
    // needed" or "Formatted".
    QString outcome() const;

    QVariant textValue() const { return text ? QVariant(*text) : QVariant(); }
    QVariant noteValue() const { return note ? QVariant(*note) : QVariant(); }

    bool operator==(const FormattingTestResult&) const = default;
};

// One saved take: its audio's fingerprint, what was recognised, the
// confirmed reference and the comparison results; identified by id, which
// also names its folder.
struct TestRecording {
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(QString originalTranscript MEMBER originalTranscript)
    Q_PROPERTY(QString reference MEMBER reference)
    Q_PROPERTY(QVariantList results READ resultValues)
    Q_PROPERTY(QVariantList formattingResults READ formattingResultValues)
    Q_PROPERTY(bool hasFormattingResults READ hasFormattingResults)
    Q_PROPERTY(QVariant prompt READ promptValue)
    Q_PROPERTY(QVariant referenceDraft READ referenceDraftValue)
    Q_PROPERTY(bool reviewed READ reviewed)
    Q_PROPERTY(QString datasetSplit READ datasetSplitText)
public:
    QUuid id;
    // When recording began.
    ReferenceDate createdAt;
    double duration = 0;
    QString audioSHA256;
    QString originalTranscript;
    QString reference;
    std::vector<TestResult> results;
    std::optional<std::vector<FormattingTestResult>> formattingResults;
    std::optional<RecordingPrompt> prompt;
    std::optional<QUuid> collectionSessionID;
    std::optional<QString> referenceDraft;
    std::optional<ReferenceDate> referenceReviewedAt;
    std::optional<RecordingSplit> datasetSplit;

    QString idText() const;
    QVariantList resultValues() const;
    QVariantList formattingResultValues() const;
    bool hasFormattingResults() const { return formattingResults.has_value(); }
    QVariant promptValue() const { return prompt ? QVariant::fromValue(*prompt) : QVariant(); }
    QVariant referenceDraftValue() const { return referenceDraft ? QVariant(*referenceDraft) : QVariant(); }
    bool reviewed() const { return referenceReviewedAt.has_value(); }
    QString datasetSplitText() const { return datasetSplit ? splitText(*datasetSplit) : QString(); }

    bool operator==(const TestRecording&) const = default;
};

} // namespace olvarin

Q_DECLARE_METATYPE(olvarin::RecordingPrompt)
Q_DECLARE_METATYPE(olvarin::TestResult)
Q_DECLARE_METATYPE(olvarin::FormattingTestResult)
Q_DECLARE_METATYPE(olvarin::TestRecording)
