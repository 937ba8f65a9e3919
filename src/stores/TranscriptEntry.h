#pragma once

#include "core/Json.h"
#include "core/ReferenceDate.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace olvarin {

// One finished dictation in the history.
struct TranscriptEntry {
    QUuid id;
    // When the recording began.
    ReferenceDate createdAt;
    // The transcript as delivered; the only field that changes later (edits).
    QString text;
    // Length of the recording in seconds; absent when it was not positive.
    std::optional<double> duration;
    // The engine's raw transcript, before dictionary replacements and polishing.
    std::optional<QString> originalText;
    // Why the unpolished text was kept, when it was.
    std::optional<QString> formattingNote;

    // All six fields equal; texts compare as canonically equivalent.
    friend bool operator==(const TranscriptEntry& a, const TranscriptEntry& b);
};

// The entry object of "history.json": members in the stored order, optional
// members only when present.
JsonValue toJson(const TranscriptEntry& entry);
// Appends the bytes of writeJson(toJson(entry)) without building the object.
void appendJson(QByteArray& out, const TranscriptEntry& entry);
// Throws JsonFormatError for a missing required member, a wrong type or a
// bad id; unknown members are ignored and null reads as absent.
TranscriptEntry transcriptEntryFromJson(const QJsonValue& value);

// Newest first; equal instants by the upper-case id text, ascending.
bool comesBefore(const TranscriptEntry& a, const TranscriptEntry& b);

} // namespace olvarin
