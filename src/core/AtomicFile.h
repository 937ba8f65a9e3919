#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace olvarin {

// Writes the whole file through a temporary file in the same folder and a
// rename, with permissions 0600 (stored transcripts and tokens are private).
// On failure the old file is left exactly as it was and the reason is
// returned.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace olvarin
