#pragma once

#include "SharedTake.h"

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace olvarin::sharingLedger {

// The ledger keeps this many links, the most recently shared last.
inline constexpr size_t capacity = 2000;

// A compact JSON array of {"entry": upper-case UUID, "recording": id}.
QByteArray encode(const std::vector<SharedLink>& links);
// The links of a ledger file's content; nullopt when it is not such an
// array. Members may come in either order; links whose recording id is not
// a valid one are left out.
std::optional<std::vector<SharedLink>> decode(const QByteArray& bytes);

// The ledger at path; empty when it is missing or unreadable.
std::vector<SharedLink> read(const QString& path);
// Writes the ledger atomically, creating its folder.
Result<void> write(const QString& path, const std::vector<SharedLink>& links);

// Adds the link as the newest, replacing any link of the same entry and
// dropping the oldest beyond the capacity.
void remember(std::vector<SharedLink>& links, SharedLink link);

} // namespace olvarin::sharingLedger
