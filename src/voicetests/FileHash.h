#pragma once

#include <QString>

namespace olvarin {

// The SHA-256 of a file's bytes as 64 lowercase hexadecimal digits, read in
// 1 MiB pieces. Throws EngineError with the system's reason when the file
// cannot be opened or read.
QString fileSHA256(const QString& path);

} // namespace olvarin
