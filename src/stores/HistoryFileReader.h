#pragma once

#include "TranscriptEntry.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace olvarin {

// Reads "history.json" straight into entries, without a document tree, as
// long as the bytes are a plainly well-formed history: the layout this store
// writes, in any member order, with nulls for absent members and unknown
// members of plain JSON. For anything else (not JSON, a wrong type, another
// version, a duplicate member, invalid or unusual UTF-8, numbers at the edges
// of what a double holds) it gives nullopt without deciding: the caller then
// reads the bytes with the general JSON reader, which accepts or rejects them.
std::optional<std::vector<TranscriptEntry>> readWellFormedHistory(const QByteArray& bytes);

} // namespace olvarin
