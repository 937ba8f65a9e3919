#pragma once

#include "core/BoundedFile.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace olvarin {

// A store file exists but its bytes could not be read.
class StoreReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An empty buffer with room for capacity bytes, for a whole store file.
// Large ones ask for huge pages: touching tens of thousands of small pages
// for the first time costs more than filling them.
QByteArray storeFileBuffer(qsizetype capacity);

// The whole file at path; nullopt when nothing exists there. Throws
// StoreReadError when something exists but cannot be read (not a regular
// file, larger than limit, no permission, an I/O error).
std::optional<QByteArray> readStoreFile(const QString& path, qint64 limit = fileLimits::store);

} // namespace olvarin
