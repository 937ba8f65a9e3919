#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace olvarin {

// Whether a shared take was read from a practice sentence or dictated freely.
enum class SharedTakeKind { practice, dictation };

// "practice" or "dictation", as the backend receives it.
QString rawValue(SharedTakeKind kind);

// One finished take offered for sharing.
struct SharedTake {
    // The history entry of this dictation, when one was added.
    std::optional<QUuid> entry;
    // The sharing service's own copy of the recording.
    QString audio;
    SharedTakeKind kind = SharedTakeKind::dictation;
    // The practice sentence that was read.
    std::optional<QString> prompt;
    QString recognized;
    // The text that was delivered.
    std::optional<QString> finalText;
};

// A history entry shared under the id the backend gave its upload.
struct SharedLink {
    QUuid entry;
    QString recording;
    bool operator==(const SharedLink&) const = default;
};

// The backend's recording ids go into a URL path: 1 to 128 of
// [A-Za-z0-9._~-], and neither "." nor "..".
bool isRecordingId(const QString& id);

} // namespace olvarin
